#include "workbook/xlsx/xlsx_patch_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/regular_file.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_patch_sheet.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace tqxlsx {

namespace {

constexpr const char* kContentTypesPath = "[Content_Types].xml";
constexpr const char* kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kDrawingRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
constexpr const char* kImageRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* kDrawingContentType = "application/vnd.openxmlformats-officedocument.drawing+xml";
// An image this large is no picture a workbook should carry; reading it would only exhaust memory.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{256} << 20;

std::string gFileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string gFolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Half away from zero, held to 32 bits, at least 1.
std::int32_t giRoundedAtLeastOne(double value) {
    const double rounded = std::round(value);
    if (!(rounded >= 1)) {
        return 1;
    }
    return rounded >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(rounded);
}

void oAppendRelationship(pugi::xml_node relationships, const std::string& id, const char* type,
                         const std::string& target) {
    pugi::xml_node rel = relationships.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type;
    rel.append_attribute("Target") = target.c_str();
}

void oAppendText(pugi::xml_node parent, const char* name, std::int64_t value) {
    parent.append_child(name).text().set(static_cast<long long>(value));
}

void oAppendCellMarker(pugi::xml_node anchor, const char* name, std::int64_t column, std::int64_t row) {
    pugi::xml_node marker = anchor.append_child(name);
    oAppendText(marker, "xdr:col", column);
    oAppendText(marker, "xdr:colOff", 0);
    oAppendText(marker, "xdr:row", row);
    oAppendText(marker, "xdr:rowOff", 0);
}

std::int32_t giNextPictureId(pugi::xml_node wsDr) {
    std::int32_t largest = 1;
    for (pugi::xml_node anchor : wsDr.children("xdr:twoCellAnchor")) {
        const int id = anchor.child("xdr:pic").child("xdr:nvPicPr").child("xdr:cNvPr").attribute("id").as_int();
        largest = std::max(largest, id);
    }
    return largest == 2147483647 ? largest : largest + 1;
}

}  // namespace

TqPictureSpan gPictureSpan(double scale) {
    return {giRoundedAtLeastOne(scale * 20), giRoundedAtLeastOne(scale * 125),
            giRoundedAtLeastOne(scale * 1219370 / 0.35)};
}

std::wstring gImageExtension(const std::wstring& path) {
    const std::string name = gFileNameOf(gUtf8FromWide(path));
    if (name == "." || name == "..") {
        return {};
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    return gWideFromUtf8(name.substr(dot + 1));
}

std::string gImageContentType(const std::string& extension) {
    if (extension == "jpg" || extension == "jpeg") {
        return "image/jpeg";
    }
    if (extension == "emf") {
        return "image/x-emf";
    }
    return "image/" + extension;
}

std::string gRelsPartPath(std::string_view partPath) {
    return gFolderOf(partPath) + "/_rels/" + gFileNameOf(partPath) + ".rels";
}

std::string gNormalizePartPath(std::string_view path) {
    std::vector<std::string_view> kept;
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (segment == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    std::string joined;
    for (std::string_view segment : kept) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += segment;
    }
    return joined;
}

bool qEnsureDefaultContentType(XlsxPatchState& book, const std::string& extension, const std::string& contentType) {
    pugi::xml_document doc;
    if (!qLoadXmlPart(book, kContentTypesPath, doc)) {
        return false;
    }
    pugi::xml_node types = doc.child("Types");
    bool qDeclared = false;
    for (pugi::xml_node entry : types.children("Default")) {
        if (zarncli::gAsciiLowerText(entry.attribute("Extension").as_string()) == extension) {
            qDeclared = true;
            break;
        }
    }
    if (!qDeclared) {
        pugi::xml_node entry = types.append_child("Default");
        entry.append_attribute("Extension") = extension.c_str();
        entry.append_attribute("ContentType") = contentType.c_str();
    }
    return oPutXmlPart(book, kContentTypesPath, doc);
}

bool qEnsureSheetDrawing(XlsxPatchState& book, std::string& drawingPath, std::string& relationshipId) {
    const std::string relsPath = gRelsPartPath(book.activePartPath);
    pugi::xml_document rels;
    if (!qLoadOrCreateRels(book, relsPath, rels)) {
        return false;
    }
    pugi::xml_node relationships = rels.child("Relationships");
    pugi::xml_node found;
    for (pugi::xml_node rel : relationships.children("Relationship")) {
        if (std::strcmp(rel.attribute("Type").as_string(), kDrawingRelType) == 0) {
            found = rel;
            break;
        }
    }
    if (found) {
        const std::string_view target = found.attribute("Target").as_string();
        if (target.empty()) {
            // Nothing names the drawing: editing a part without a name would corrupt the package.
            book.error = L"missing xlsx part: " + gWideFromUtf8(relsPath);
            return false;
        }
        relationshipId = found.attribute("Id").as_string();
        drawingPath = target.front() == '/'
                          ? gNormalizePartPath(target.substr(1))
                          : gNormalizePartPath(gFolderOf(book.activePartPath) + "/" + std::string(target));
    } else {
        drawingPath = gNewPartPath(book, "xl/drawings/drawing", ".xml");
        relationshipId = gNewRelationshipId(rels);
        oAppendRelationship(relationships, relationshipId, kDrawingRelType, "../drawings/" + gFileNameOf(drawingPath));
    }
    oSetSheetDrawing(book, relationshipId);
    return oPutXmlPart(book, relsPath, rels);
}

void oSetSheetDrawing(XlsxPatchState& book, const std::string& relationshipId) {
    pugi::xml_node worksheet = book.activeSheet.child("worksheet");
    if (!worksheet.attribute("xmlns:r")) {
        worksheet.append_attribute("xmlns:r") = kDocRelsNs;
    }
    pugi::xml_node drawing = gEnsureWorksheetChild(book.activeSheet, "drawing");
    oSetTextAttribute(drawing, "r:id", relationshipId.c_str());
}

bool qLoadOrCreateDrawing(XlsxPatchState& book, const std::string& path, pugi::xml_document& doc) {
    if (qHasPart(book, path)) {
        return qLoadXmlPart(book, path, doc);
    }
    oEnsureXmlDeclaration(doc);
    pugi::xml_node wsDr = doc.append_child("xdr:wsDr");
    wsDr.append_attribute("xmlns:a") = kDrawingMainNs;
    wsDr.append_attribute("xmlns:xdr") = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
    wsDr.append_attribute("xmlns:r") = kDocRelsNs;
    return qAddContentTypeOverride(book, "/" + path, kDrawingContentType);
}

bool qLoadOrCreateRels(XlsxPatchState& book, const std::string& path, pugi::xml_document& doc) {
    if (qHasPart(book, path)) {
        return qLoadXmlPart(book, path, doc);
    }
    oEnsureXmlDeclaration(doc);
    doc.append_child("Relationships").append_attribute("xmlns") = kPackageRelsNs;
    return true;
}

void oAppendPictureAnchor(pugi::xml_document& drawing, const std::string& imageRelationshipId, std::int32_t row,
                          std::int32_t column, double scale) {
    pugi::xml_node wsDr = drawing.child("xdr:wsDr");
    // A drawing of shapes only may lack the prefixes a picture uses.
    if (!wsDr.attribute("xmlns:a")) {
        wsDr.append_attribute("xmlns:a") = kDrawingMainNs;
    }
    if (!wsDr.attribute("xmlns:r")) {
        wsDr.append_attribute("xmlns:r") = kDocRelsNs;
    }
    const std::int32_t pictureId = giNextPictureId(wsDr);
    const TqPictureSpan span = gPictureSpan(scale);
    pugi::xml_node anchor = wsDr.append_child("xdr:twoCellAnchor");
    oAppendCellMarker(anchor, "xdr:from", column, row);
    oAppendCellMarker(anchor, "xdr:to", std::int64_t{column} + span.columns, std::int64_t{row} + span.rows);

    pugi::xml_node pic = anchor.append_child("xdr:pic");
    pugi::xml_node nvPicPr = pic.append_child("xdr:nvPicPr");
    pugi::xml_node cNvPr = nvPicPr.append_child("xdr:cNvPr");
    cNvPr.append_attribute("id") = pictureId;
    cNvPr.append_attribute("name") = ("Picture " + std::to_string(pictureId - 1)).c_str();
    nvPicPr.append_child("xdr:cNvPicPr").append_child("a:picLocks").append_attribute("noChangeAspect") = "true";

    pugi::xml_node blipFill = pic.append_child("xdr:blipFill");
    blipFill.append_child("a:blip").append_attribute("r:embed") = imageRelationshipId.c_str();
    blipFill.append_child("a:srcRect");
    blipFill.append_child("a:stretch").append_child("a:fillRect");

    pugi::xml_node spPr = pic.append_child("xdr:spPr");
    pugi::xml_node xfrm = spPr.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = 0;
    off.append_attribute("y") = 0;
    pugi::xml_node ext = xfrm.append_child("a:ext");
    ext.append_attribute("cx") = span.extent;
    ext.append_attribute("cy") = span.extent;
    pugi::xml_node geometry = spPr.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
    anchor.append_child("xdr:clientData");
}

bool XlsxPatchBook::savePicture(std::int32_t row, std::int32_t column, const std::wstring& path, double scale) {
    XlsxPatchState& book = *state_;
    if (row < 0 || column < 0) {
        return true;
    }
    if (!book.qSheetLoaded) {
        // Without a worksheet there is no part to hang the drawing on.
        book.error = L"sheet index out of range: " + std::to_wstring(book.activeIndex);
        return false;
    }
    // The save reads the picture again by its name: only a regular file is read, so that a FIFO
    // put there cannot hold the save.
    struct stat st {};
    struct TqImageFd {
        int fd;
        ~TqImageFd() {
            if (fd >= 0) ::close(fd);
        }
    } file{zarncli::giOpenRegularFile(gUtf8FromWide(path), O_RDONLY, st)};
    if (file.fd < 0) {
        book.error = L"cannot open image file: " + path;
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < 1) {
        book.error = L"empty image file: " + path;
        return false;
    }
    if (size > kMaxImageBytes) {
        book.error = L"failed to read image file: " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(file.fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // failed, or the file shrank
        got += static_cast<std::size_t>(n);
    }
    if (got != bytes.size()) {
        book.error = L"failed to read image file: " + path;
        return false;
    }
    const std::string extension = zarncli::gAsciiLowerText(gUtf8FromWide(gImageExtension(path)));
    if (extension.empty()) {
        book.error = L"image file has no extension: " + path;
        return false;
    }
    const std::string mediaPath = gNewPartPath(book, "xl/media/image", "." + extension);
    book.binaryOverrides[mediaPath] = std::move(bytes);
    std::string drawingPath;
    std::string sheetRelId;
    pugi::xml_document drawing;
    pugi::xml_document rels;
    if (!qEnsureDefaultContentType(book, extension, gImageContentType(extension)) ||
        !qEnsureSheetDrawing(book, drawingPath, sheetRelId) || !qLoadOrCreateDrawing(book, drawingPath, drawing)) {
        return false;
    }
    const std::string drawingRelsPath = gRelsPartPath(drawingPath);
    if (!qLoadOrCreateRels(book, drawingRelsPath, rels)) {
        return false;
    }
    const std::string imageRelId = gNewRelationshipId(rels);
    oAppendRelationship(rels.child("Relationships"), imageRelId, kImageRelType, "../media/" + gFileNameOf(mediaPath));
    if (!oPutXmlPart(book, drawingRelsPath, rels)) {
        return false;
    }
    oAppendPictureAnchor(drawing, imageRelId, row, column, scale);
    return oPutXmlPart(book, drawingPath, drawing);
}

}  // namespace tqxlsx
