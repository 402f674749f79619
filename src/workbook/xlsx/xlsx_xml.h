#pragma once
// XML parts of a package as pugixml documents: the one parse that every part goes through and
// the one writer that turns a document back into part text. Parts come from files that anyone
// can hand us, so the parse refuses what no office writer produces and what would let a small
// part cost unbounded time or memory: a document type declaration (entities are never expanded
// and no DTD is read anyway), elements nested deeper than a worksheet ever needs, and more cells
// or shared strings than a workbook may hold. The writer refuses to produce more text than a
// part may hold, since indenting a deeply nested document multiplies its size.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace tqxlsx {

// parse_default plus parse_ws_pcdata: white-space text between elements is kept.
inline constexpr unsigned int kXlsxXmlParseOptions = 0x7C;
inline constexpr std::size_t kXlsxMaxXmlDepth = 64;

// The relationship namespaces of a package's own relationships and of a document's.
inline constexpr const char* kPackageRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kDocRelsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The namespace of the spreadsheet's own elements: worksheets, cells, formulas, styles.
inline constexpr std::string_view kSpreadsheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Cells ("c") and shared strings ("si") in one part.
inline constexpr std::size_t kXlsxMaxXmlItems = 10000000;
inline constexpr std::size_t kXlsxMaxPartTextBytes = std::size_t{256} << 20;

// Parses part text (encoding detected from the text); false when it is not well-formed or
// breaks one of the limits above. The document is replaced either way.
bool qParseXlsxXml(std::string_view text, pugi::xml_document& doc);
// The same over a block from pugixml's allocation function that the document takes over and
// parses in place, so that a large part is not copied once more; the block is released on
// failure too. The caller has counted the text against the item limit already (the package's
// read budget does, see qAdmitPackageXml). `formulaElement`, when given, tells whether an element
// of the document has the local name "f" (a formula, with a prefix or without), which the walk
// that checks the nesting finds on its way.
bool qParseXlsxXmlOwned(void* data, std::size_t size, pugi::xml_document& doc, bool* formulaElement = nullptr);

// Elements are matched by their names as written, but a writer may spell an element of the
// spreadsheet namespace "p:name", with p declared for that namespace: such an element is read as
// the element itself where the engine resolves prefixes (formulas), and a prefix bound to any
// other namespace, or to none, names another element. The prefix of a name "p:local" (one colon,
// neither side empty) whose local part is `local`; false for any other name.
bool qPrefixedName(std::string_view name, std::string_view local, std::string_view& prefix);
// The attribute name that declares a prefix ("xmlns:p"): its prefix, false for any other name.
bool qPrefixDeclaration(std::string_view attributeName, std::string_view& prefix);
// The elements of a document that are the spreadsheet element `local` under a prefix: named
// "p:local" where the nearest declaration of p, on the element or an ancestor, binds it to
// kSpreadsheetNs. One walk of the document keeps the declarations in scope as it goes down;
// asking each element's ancestors instead cost every element asked about the search of every
// declaration above it.
class TqPrefixedElements {
public:
    TqPrefixedElements(const pugi::xml_document& doc, std::string_view local);
    bool qHas(pugi::xml_node element) const;

private:
    std::vector<const pugi::xml_node_struct*> elements_;  // in address order
};

// A character XML 1.0 cannot carry (a surrogate, U+FFFE, U+FFFF, or a value beyond U+10FFFF)
// becomes U+FFFD, so that one bad text cannot make a whole part unreadable.
wchar_t gXmlCarriableChar(wchar_t c);
// A sheet name as UTF-8 for a "name" attribute: besides the characters above, controls other
// than tab, line feed and carriage return become U+FFFD, since no attribute can hold them.
std::string gSheetNameUtf8(std::wstring_view name);

// Gives a document built from nothing its declaration (version 1.0, encoding UTF-8).
void oEnsureXmlDeclaration(pugi::xml_document& doc);

// The document as UTF-8 part text, indented by two spaces; none when the text would exceed
// kXlsxMaxPartTextBytes.
std::optional<std::string> gXmlPartText(const pugi::xml_document& doc);
// The same with a cap of the caller's choice.
std::optional<std::string> gXmlPartTextCapped(const pugi::xml_document& doc, std::size_t maxBytes);

}  // namespace tqxlsx
