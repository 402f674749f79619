#include "workbook/xlsx/xlsx_xml.h"

#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_xml_memory.h"
#include "workbook/xlsx/xlsx_xml_prefixes.h"
#include "workbook/xlsx/xlsx_xml_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace tqxlsx {

namespace {

// Whether an element's name has the local part "f", whatever its prefix.
bool qLocalNameF(const char* name) {
    const char* local = name;
    for (const char* at = name; *at != '\0'; ++at) {
        if (*at == ':') {
            local = at + 1;
        }
    }
    return local[0] == 'f' && local[1] == '\0';
}

// Walks the tree without recursion: no element deeper than the limit, and no document type
// declaration. The items were counted on the text before the parse. `formulaElement`, when
// given, tells whether an element named "f" (in any namespace) was met.
bool qTreeWithinLimits(const pugi::xml_document& doc, bool* formulaElement) {
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_doctype) {
            return false;
        }
    }
    std::size_t depth = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (depth + 1 > kXlsxMaxXmlDepth) {
                return false;  // the root element is at nesting level 1
            }
            if (formulaElement != nullptr && !*formulaElement) {
                *formulaElement = qLocalNameF(node.name());
            }
        }
        if (pugi::xml_node child = node.first_child()) {
            ++depth;
            node = child;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            depth = depth == 0 ? 0 : depth - 1;
            if (node == doc) {
                return true;
            }
        }
        if (node) {
            node = node.next_sibling();
        }
    }
    return true;
}

// A parsed document is kept only when the parse succeeded and the tree keeps the limits.
bool qKeepWithinLimits(const pugi::xml_parse_result& result, pugi::xml_document& doc, bool* formulaElement = nullptr) {
    if (formulaElement != nullptr) {
        *formulaElement = false;
    }
    if (!result || !qTreeWithinLimits(doc, formulaElement)) {
        doc.reset();
        return false;
    }
    return true;
}

// Collects the saved text in blocks of the XML memory, whose pages earlier documents filled in
// already, and stops keeping it once the cap is passed; the text is then put together once, at
// its full size.
//
// A carriage return goes out as the character reference "&#13;". pugixml writes one in an
// attribute value so, but one in text as the byte itself, and every XML reader takes that byte
// for a line end and reads a line feed: a text that the file held as "&#13;" (openpyxl writes a
// carriage return so) would lose it on every save that writes its part back, although nothing
// edited it. Parsing turns the line ends of the file into line feeds, comments and processing
// instructions are not kept and CDATA sections are never made here, so the only carriage
// returns of a document are characters its text holds, and the reference gives each back.
class TqBlockWriter : public pugi::xml_writer {
public:
    explicit TqBlockWriter(std::size_t maxBytes) : maxBytes_(maxBytes) {}
    ~TqBlockWriter() override {
        for (const TqBlock& block : blocks_) {
            oXlsxXmlDeallocate(block.data);
        }
    }
    TqBlockWriter(const TqBlockWriter&) = delete;
    TqBlockWriter& operator=(const TqBlockWriter&) = delete;

    void write(const void* data, std::size_t size) override {
        const auto* from = static_cast<const char*>(data);
        while (size > 0) {
            const void* found = std::memchr(from, '\r', size);
            const std::size_t plain =
                found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - from);
            oAppend(from, plain);
            if (found == nullptr) {
                return;
            }
            oAppend(kCarriageReturn, sizeof(kCarriageReturn) - 1);
            from += plain + 1;
            size -= plain + 1;
        }
    }
    bool qOverflow() const { return qOverflow_; }
    std::string gText() const {
        std::string text;
        text.reserve(bytes_);
        for (const TqBlock& block : blocks_) {
            text.append(block.data, block.used);
        }
        return text;
    }

private:
    static constexpr char kCarriageReturn[] = "&#13;";

    void oAppend(const char* from, std::size_t size) {
        if (qOverflow_ || size > maxBytes_ - bytes_) {
            qOverflow_ = true;
            return;
        }
        while (size > 0) {
            if (blocks_.empty() || blocks_.back().used == kBlockBytes) {
                auto* block = static_cast<char*>(gXlsxXmlAllocate(kBlockBytes));
                if (block == nullptr) {
                    qOverflow_ = true;
                    return;
                }
                blocks_.push_back({block, 0});
            }
            TqBlock& block = blocks_.back();
            const std::size_t taken = std::min(size, kBlockBytes - block.used);
            std::memcpy(block.data + block.used, from, taken);
            block.used += taken;
            bytes_ += taken;
            from += taken;
            size -= taken;
        }
    }

    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    struct TqBlock {
        char* data = nullptr;
        std::size_t used = 0;
    };
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::vector<TqBlock> blocks_;
    bool qOverflow_ = false;
};

}  // namespace

bool qPrefixedName(std::string_view name, std::string_view local, std::string_view& prefix) {
    if (name.size() < local.size() + 2 || name.substr(name.size() - local.size()) != local ||
        name[name.size() - local.size() - 1] != ':') {
        return false;
    }
    const std::string_view before = name.substr(0, name.size() - local.size() - 1);
    if (before.find(':') != std::string_view::npos) {
        return false;
    }
    prefix = before;
    return true;
}

bool qPrefixDeclaration(std::string_view attributeName, std::string_view& prefix) {
    constexpr std::string_view kXmlns = "xmlns:";
    if (attributeName.size() <= kXmlns.size() || attributeName.substr(0, kXmlns.size()) != kXmlns) {
        return false;
    }
    prefix = attributeName.substr(kXmlns.size());
    return true;
}

TqPrefixedElements::TqPrefixedElements(const pugi::xml_document& doc, std::string_view local) {
    TqPrefixScopes scopes;
    std::size_t depth = 1;  // of `node`, the root's being 1
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            scopes.oLeave(depth);
            for (pugi::xml_attribute attribute : node.attributes()) {
                std::string_view prefix;
                if (qPrefixDeclaration(attribute.name(), prefix)) {
                    scopes.oDeclare(depth, prefix, attribute.value());
                }
            }
            std::string_view prefix;
            std::string_view ns;
            if (qPrefixedName(node.name(), local, prefix) && scopes.qResolve(prefix, ns) && ns == kSpreadsheetNs) {
                elements_.push_back(node.internal_object());
            }
        }
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (!node.next_sibling() && node.parent() != doc) {
            node = node.parent();
            --depth;
        }
        node = node.next_sibling();
    }
    std::sort(elements_.begin(), elements_.end(), std::less<>());
}

bool TqPrefixedElements::qHas(pugi::xml_node element) const {
    return std::binary_search(elements_.begin(), elements_.end(), element.internal_object(), std::less<>());
}

bool qParseXlsxXml(std::string_view text, pugi::xml_document& doc) {
    oUseXlsxXmlMemory();
    doc.reset();
    const TqXmlCountLimits limits{UINT64_MAX, UINT64_MAX, kXlsxMaxXmlItems, kXlsxMaxXmlItems};
    TqXmlCounts counts;
    if (gCountXmlText(text, limits, counts) != TqXmlCountResult::Ok) {
        return false;
    }
    // Document type nodes are kept only to be found and refused; nothing else changes.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kXlsxXmlParseOptions | pugi::parse_doctype, pugi::encoding_auto);
    return qKeepWithinLimits(result, doc);
}

bool qParseXlsxXmlOwned(void* data, std::size_t size, pugi::xml_document& doc, bool* formulaElement) {
    oUseXlsxXmlMemory();
    doc.reset();
    const pugi::xml_parse_result result =
        doc.load_buffer_inplace_own(data, size, kXlsxXmlParseOptions | pugi::parse_doctype, pugi::encoding_auto);
    return qKeepWithinLimits(result, doc, formulaElement);
}

void oEnsureXmlDeclaration(pugi::xml_document& doc) {
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_declaration) {
            return;
        }
    }
    pugi::xml_node declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
}

std::optional<std::string> gXmlPartText(const pugi::xml_document& doc) {
    return gXmlPartTextCapped(doc, kXlsxMaxPartTextBytes);
}

std::optional<std::string> gXmlPartTextCapped(const pugi::xml_document& doc, std::size_t maxBytes) {
    // Sheet texts run to tens of megabytes: growing one text step by step would copy it again
    // and again and touch every page of each larger copy.
    oUseXlsxXmlMemory();
    TqBlockWriter writer(maxBytes);
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    if (writer.qOverflow()) {
        return std::nullopt;
    }
    return writer.gText();
}

wchar_t gXmlCarriableChar(wchar_t c) {
    const std::int64_t code = static_cast<std::int64_t>(c);
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF || code < 0) {
        return static_cast<wchar_t>(0xFFFD);
    }
    return c;
}

std::string gSheetNameUtf8(std::wstring_view name) {
    std::wstring carried(name);
    for (wchar_t& c : carried) {
        c = gXmlCarriableChar(c);
        if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') {
            c = static_cast<wchar_t>(0xFFFD);
        }
    }
    return gUtf8FromWide(carried);
}

}  // namespace tqxlsx
