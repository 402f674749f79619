/*
 * Checks how pictures are added to a sheet and the path helpers behind that. A test writes an
 * image to a scratch folder, calls savePicture on a book with a selected sheet, then reads the
 * changed parts from the book's overrides: XML in the text overrides, image bytes in the binary
 * ones. One picture ties together several parts, namely media, content types, drawing, drawing
 * relationships, sheet relationships and the sheet's drawing element, so the tests follow the ids
 * from one to the next. Successful cases are also saved and the resulting package is checked.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_patch_picture.h"

namespace xlsx_patch_picture_test {
namespace {

using namespace zarntest;

// Used both in expected output and in hand-written input relationships, so the two agree on the
// type that marks a drawing.
const std::string kDrawingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";

// The bytes are BMP data whatever name is passed, so a test can choose an extension that differs
// from the content.
std::filesystem::path gWriteBmp(const TqScratchFolder& folder, const std::string& name) {
    oWriteFileBytes(folder.file(name), gBmpBytes(4, 3));
    return folder.file(name);
}

// Gives an empty string when the book holds no override for the part, which tests use to show that
// a part was not written.
std::string gText(const tqxlsx::XlsxPatchBook& book, const std::string& part) {
    const auto* found = tqxlsx::gFindTextOverride(book.gState(), part);
    return found == nullptr ? std::string() : found->second;
}

// The returned node points into doc, so the caller owns the document and must keep it alive while
// using the node. By default pugi drops the XML declaration, which makes the first child the root
// element.
pugi::xml_node gLoaded(pugi::xml_document& doc, const std::string& text) {
    EXPECT_TRUE(doc.load_string(text.c_str()));
    return doc.first_child();
}

// Covers a sheet with no drawing at all: the first call has to build the whole chain of parts, and
// the second adds only its own image, relationship and anchor.
TEST(XlsxPatchPicture, FirstPictureCreatesTheDrawingAndTheSecondReusesIt) {
    TqScratchFolder folder("xlsx-picture-first");
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder,
               gOneSheetParts("<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                              "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><ignoredErrors/>"));
    ASSERT_TRUE(book.useSheet(0));
    // The upper-case extension must come out as jpg in the media names and the content type. The
    // name decides here, not the BMP content.
    const std::wstring shot = gWidePath(gWriteBmp(folder, "shot.JPG"));
    ASSERT_TRUE(book.savePicture(8, 0, shot, 0.35)) << testing::PrintToString(book.gError());
    ASSERT_TRUE(book.savePicture(2, 3, shot, 0.05));
    // A negative row is a successful no-op. The path does not exist, so the position is tested
    // before the file is opened.
    ASSERT_TRUE(book.savePicture(-1, 3, L"/nowhere/x.png", 1.0));

    const auto& media = book.gState().binaryOverrides;
    // Two entries although both calls used the same file: each picture gets its own numbered media
    // part, and the refused third call adds none.
    ASSERT_EQ(media.size(), 2U);
    EXPECT_TRUE(media.count("xl/media/image1.jpg") == 1 && media.count("xl/media/image2.jpg") == 1);
    EXPECT_EQ(media.at("xl/media/image1.jpg"), gBmpBytes(4, 3));

    pugi::xml_document types;
    const std::string typesText = gText(book, "[Content_Types].xml");
    gLoaded(types, typesText);
    EXPECT_EQ(
        types.child("Types").find_child_by_attribute("Default", "Extension", "jpg").attribute("ContentType").value(),
        std::string("image/jpeg"));
    // First and last match are the same position, so the second picture did not add a duplicate
    // Default entry for jpg.
    EXPECT_EQ(typesText.find("Extension=\"jpg\""), typesText.rfind("Extension=\"jpg\""));
    EXPECT_NE(typesText.find("PartName=\"/xl/drawings/drawing1.xml\" "
                             "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\""),
              std::string::npos);

    pugi::xml_document sheetRels;
    gLoaded(sheetRels, gText(book, "xl/worksheets/_rels/sheet1.xml.rels"));
    // Targets are relative to the folder of the part that owns the relationships: from
    // xl/worksheets, ../drawings reaches xl/drawings.
    EXPECT_EQ(gCompactXml(sheetRels.child("Relationships").child("Relationship")),
              "<Relationship Id=\"rId1\" Type=\"" + kDrawingRel + "\" Target=\"../drawings/drawing1.xml\"/>");
    pugi::xml_document drawingRels;
    gLoaded(drawingRels, gText(book, "xl/drawings/_rels/drawing1.xml.rels"));
    EXPECT_EQ(gCompactXml(drawingRels.child("Relationships").last_child()),
              "<Relationship Id=\"rId2\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
              "Target=\"../media/image2.jpg\"/>");

    // drawing goes after ignoredErrors, as the worksheet schema orders them.
    EXPECT_EQ(gWorksheetChildren(book),
              (std::vector<std::string>{"sheetData", "pageMargins", "ignoredErrors", "drawing"}));
    // The id must match the one in the sheet's relationships, or the drawing could not be found
    // from the sheet.
    EXPECT_EQ(std::string(book.gState().activeSheet.child("worksheet").child("drawing").attribute("r:id").value()),
              "rId1");

    pugi::xml_document drawing;
    pugi::xml_node wsDr = gLoaded(drawing, gText(book, "xl/drawings/drawing1.xml"));
    pugi::xml_node first = wsDr.child("xdr:twoCellAnchor");
    // The end marker is the start plus the span for the scale: at 0.35 that is 7 columns and 44
    // rows, so column 0 ends at 7 and row 8 ends at 52. The extent is the same in both directions
    // and does not follow the image's own proportions.
    EXPECT_EQ(gCompactXml(first),
              "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>8</xdr:row>"
              "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff>"
              "<xdr:row>52</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr>"
              "<xdr:cNvPr id=\"2\" name=\"Picture 1\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"true\"/>"
              "</xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/><a:srcRect/><a:stretch>"
              "<a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
              "<a:ext cx=\"1219370\" cy=\"1219370\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
              "</xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>");
    pugi::xml_node second = first.next_sibling("xdr:twoCellAnchor");
    pugi::xml_node cNvPr = second.child("xdr:pic").child("xdr:nvPicPr").child("xdr:cNvPr");
    // Shape ids start at 2, so the second picture has id 3 while its name counts from 1. The embed
    // id is separate again and refers to the drawing's own relationships, where rId2 is the second
    // image.
    EXPECT_EQ(cNvPr.attribute("id").as_int(), 3);
    EXPECT_EQ(std::string(cNvPr.attribute("name").value()), "Picture 2");
    EXPECT_EQ(std::string(second.child("xdr:pic").child("xdr:blipFill").child("a:blip").attribute("r:embed").value()),
              "rId2");

    ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
    gXlsxCheck(folder.file("out.xlsx"));
}

// Runs with the target written relative to the sheet's folder and as an absolute path from the
// package root. Both must resolve to drawing4.
TEST(XlsxPatchPicture, ReusesTheDrawingTheSheetPointsTo) {
    for (const std::string target : {"../drawings/drawing4.xml", "/xl/drawings/drawing4.xml"}) {
        SCOPED_TRACE(target);
        TqScratchFolder folder("xlsx-picture-reuse");
        TqXlsxParts parts = gOneSheetParts("<sheetData/><drawing r:id=\"rId7\"/>");
        std::string& sheet = parts["xl/worksheets/sheet1.xml"];
        // The search text is 11 characters long with its space, so the declaration becomes the
        // first attribute of worksheet. It has to be there because the sheet uses r:id.
        sheet.insert(sheet.find("<worksheet ") + 11,
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" ");
        parts["xl/worksheets/_rels/sheet1.xml.rels"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId7\" Type=\"" +
            kDrawingRel + "\" Target=\"" + target + "\"/></Relationships>";
        // A one-cell anchor's id does not count when the next picture id is chosen. The drawing
        // holds only a shape, so it never declared the relationships namespace a picture needs.
        parts["xl/drawings/drawing4.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xdr:wsDr "
            "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:oneCellAnchor><xdr:from>"
            "<xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
            "<xdr:ext cx=\"10\" cy=\"10\"/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"9\" name=\"Box\"/><xdr:cNvSpPr/>"
            "</xdr:nvSpPr><xdr:spPr/></xdr:sp><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
        std::string& types = parts["[Content_Types].xml"];
        // The new entry goes directly before the closing tag, so the existing content types stay
        // as they were.
        types.insert(types.rfind("</Types>"),
                     "<Override PartName=\"/xl/drawings/drawing4.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>");
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, parts);
        ASSERT_TRUE(book.useSheet(0));
        ASSERT_TRUE(book.savePicture(0, 0, gWidePath(gWriteBmp(folder, "p.bmp")), 0.35));
        // No drawing1 may appear: the picture belongs in the part the sheet already points to.
        EXPECT_EQ(gText(book, "xl/drawings/drawing1.xml"), "");
        pugi::xml_document drawing;
        pugi::xml_node wsDr = gLoaded(drawing, gText(book, "xl/drawings/drawing4.xml"));
        // The shape's id 9 is in a one-cell anchor, so the first picture still gets 2.
        EXPECT_EQ(wsDr.child("xdr:twoCellAnchor")
                      .child("xdr:pic")
                      .child("xdr:nvPicPr")
                      .child("xdr:cNvPr")
                      .attribute("id")
                      .as_int(),
                  2);
        // The drawing had no relationships part, so one is created beside it to link the image.
        // Media numbering starts at 1 independently of the drawing's number 4.
        EXPECT_NE(gText(book, "xl/drawings/_rels/drawing4.xml.rels").find("Target=\"../media/image1.bmp\""),
                  std::string::npos);
        // The sheet keeps its original relationship id.
        EXPECT_EQ(std::string(book.gState().activeSheet.child("worksheet").child("drawing").attribute("r:id").value()),
                  "rId7");
        ASSERT_TRUE(book.saveAs(gWidePath(folder.file("out.xlsx"))));
        gXlsxCheck(folder.file("out.xlsx"));
    }
}

// The expected values fit 20 columns and 125 rows per unit of scale, rounded to the nearest whole
// number: 0.35 gives 7 columns and 43.75 rows, which becomes 44, and 0.05 gives 6.25 rows, which
// becomes 6. A scale of 0 still yields 1 for each value, so an anchor never collapses to nothing.
TEST(XlsxPatchPicture, SpansFollowTheScale) {
    struct Case {
        double scale;
        std::int32_t columns, rows, extent;
    };
    for (const Case c :
         {Case{0.05, 1, 6, 174196}, Case{0.35, 7, 44, 1219370}, Case{4.0, 80, 500, 13935657}, Case{0.0, 1, 1, 1}}) {
        const tqxlsx::TqPictureSpan span = tqxlsx::gPictureSpan(c.scale);
        EXPECT_EQ(span.columns, c.columns) << c.scale;
        EXPECT_EQ(span.rows, c.rows) << c.scale;
        EXPECT_EQ(span.extent, c.extent) << c.scale;
    }
}

TEST(XlsxPatchPicture, ExtensionsAndPartPaths) {
    // The case is kept here; lowering it to match the part names is a separate step.
    EXPECT_EQ(tqxlsx::gImageExtension(L"/a/shot.PNG"), L"PNG");
    // No extension is reported when the dot is in a directory name, starts the file name or ends
    // it, or when the name consists of dots.
    for (const wchar_t* none : {L"a/b.c/pic", L"/x/.png", L"/x/pic.", L"/x/..", L"."}) {
        EXPECT_EQ(tqxlsx::gImageExtension(none), L"") << testing::PrintToString(std::wstring(none));
    }
    EXPECT_EQ(tqxlsx::gImageContentType("tiff"), "image/tiff");
    EXPECT_EQ(tqxlsx::gImageContentType("jpeg"), "image/jpeg");
    EXPECT_EQ(tqxlsx::gImageContentType("emf"), "image/x-emf");
    EXPECT_EQ(tqxlsx::gNormalizePartPath("xl/worksheets/../drawings/drawing1.xml"), "xl/drawings/drawing1.xml");
    // Empty and single-dot segments vanish, as does the trailing slash, and a parent step above
    // the root is dropped instead of kept, leaving a/b.
    EXPECT_EQ(tqxlsx::gNormalizePartPath("../../a//./b/"), "a/b");
    // Relationships live in a _rels folder beside the part, under the part's full name plus .rels.
    EXPECT_EQ(tqxlsx::gRelsPartPath("xl/worksheets/sheet1.xml"), "xl/worksheets/_rels/sheet1.xml.rels");
}

// An image that cannot be used must be refused before any part is changed, so a failed call leaves
// nothing half-added to the book.
TEST(XlsxPatchPicture, ImageFileFailuresTouchNoPart) {
    TqScratchFolder folder("xlsx-picture-fail");
    oWriteFileBytes(folder.file("empty.png"), {});
    // The content is a usable bitmap, so the refusal comes from the name alone.
    oWriteFileBytes(folder.file("noext"), gBmpBytes(1, 1));
    // Sparse: the size alone refuses it, nothing is read.
    oWriteFileBytes(folder.file("huge.bmp"), gBmpBytes(1, 1));
    // One byte over 256 MiB, the smallest size beyond that mark.
    std::filesystem::resize_file(folder.file("huge.bmp"), (std::uintmax_t{256} << 20) + 1);
    struct Case {
        std::string file;
        std::wstring message;
    };
    for (const Case& c :
         {Case{"missing.png", L"cannot open image file: "}, Case{"empty.png", L"empty image file: "},
          Case{"huge.bmp", L"failed to read image file: "}, Case{"noext", L"image file has no extension: "}}) {
        // A new book for each case keeps errors and overrides of one failure out of the next.
        tqxlsx::XlsxPatchBook book;
        oOpenParts(book, folder, gOneSheetParts("<sheetData/>"));
        ASSERT_TRUE(book.useSheet(0));
        const std::wstring path = gWidePath(folder.file(c.file));
        EXPECT_FALSE(book.savePicture(0, 0, path, 0.35));
        // The message ends with the full path as the caller passed it.
        EXPECT_EQ(book.gError(), c.message + path);
        EXPECT_TRUE(book.gState().textOverrides.empty() && book.gState().binaryOverrides.empty());
    }
}

// A drawing relationship with an empty target is an error, not a reason to create a new drawing.
// The sheet has no drawing element here, so the relationship's type is enough to find it.
TEST(XlsxPatchPicture, EmptyDrawingTargetIsAMissingPart) {
    TqScratchFolder folder("xlsx-picture-empty-target");
    TqXlsxParts parts = gOneSheetParts("<sheetData/>");
    parts["xl/worksheets/_rels/sheet1.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
        kDrawingRel + "\" Target=\"\"/></Relationships>";
    tqxlsx::XlsxPatchBook book;
    oOpenParts(book, folder, parts);
    // Called before useSheet on purpose: with no sheet selected the call fails, and the message
    // shows the largest 32-bit integer as the index.
    EXPECT_FALSE(book.savePicture(0, 0, gWidePath(gWriteBmp(folder, "p.bmp")), 0.35));
    EXPECT_EQ(book.gError(), L"sheet index out of range: 2147483647");
    ASSERT_TRUE(book.useSheet(0));
    EXPECT_FALSE(book.savePicture(0, 0, gWidePath(gWriteBmp(folder, "p.bmp")), 0.35));
    // The later failure replaces the earlier message. It names the relationships part that holds
    // the empty target, as there is no drawing path to report.
    EXPECT_EQ(book.gError(), L"missing xlsx part: xl/worksheets/_rels/sheet1.xml.rels");
}

}  // namespace
}  // namespace xlsx_patch_picture_test
