#include "workbook/xlsx/xlsx_xml_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_xml.h"

namespace xlsx_xml_memory_test {
namespace {

using tqxlsx::gXlsxXmlAllocate;
using tqxlsx::gXlsxXmlHeldBytes;
using tqxlsx::oXlsxXmlDeallocate;

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(XlsxXmlMemory, BlocksAreAlignedSeparateAndReusedOnceTheirRegionIsEmpty) {
    std::vector<std::uint8_t*> blocks;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{24}, std::size_t{32768}, std::size_t{5}}) {
        auto* block = static_cast<std::uint8_t*>(gXlsxXmlAllocate(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0U);
        std::memset(block, 0xAB, size);
        blocks.push_back(block);
    }
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_GE(blocks[i], blocks[i - 1] + 16) << i;
    }
    std::uint8_t* first = blocks.front();
    for (std::uint8_t* block : blocks) {
        oXlsxXmlDeallocate(block);
    }
    // The next document starts on pages that are already touched.
    void* again = gXlsxXmlAllocate(64);
    EXPECT_EQ(again, first);
    oXlsxXmlDeallocate(again);
}

TEST(XlsxXmlMemory, LargeBlocksGetRegionsOfTheirOwnAndEmptyRegionsAreCapped) {
    std::vector<std::uint8_t*> blocks;
    // Each block is larger than a shared region; together they pass the cap of kept regions.
    for (int i = 0; i < 4; ++i) {
        auto* block = static_cast<std::uint8_t*>(gXlsxXmlAllocate(70 * kMiB));
        ASSERT_NE(block, nullptr);
        block[0] = 1;
        block[70 * kMiB - 1] = 2;
        blocks.push_back(block);
    }
    EXPECT_GE(gXlsxXmlHeldBytes(), 280 * kMiB);
    for (std::uint8_t* block : blocks) {
        oXlsxXmlDeallocate(block);
    }
    EXPECT_LE(gXlsxXmlHeldBytes(), 256 * kMiB);
}

TEST(XlsxXmlMemory, ReleasedDocumentsArePoisonedForTheSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
    auto* block = static_cast<volatile char*>(gXlsxXmlAllocate(64));
    block[0] = 1;
    oXlsxXmlDeallocate(const_cast<char*>(block));
    EXPECT_DEATH(block[0] = 2, "use-after-poison");
#else
    GTEST_SKIP() << "only the address sanitizer watches the regions";
#endif
}

TEST(XlsxXmlMemory, BlocksFromTheHeapAreFreedAndDocumentsUseTheRegions) {
    // A block the C heap gave before the functions were installed; the leak check proves it freed.
    oXlsxXmlDeallocate(std::malloc(48));
    oXlsxXmlDeallocate(nullptr);

    tqxlsx::oUseXlsxXmlMemory();
    tqxlsx::oUseXlsxXmlMemory();
    EXPECT_EQ(pugi::get_memory_allocation_function(), &gXlsxXmlAllocate);
    EXPECT_EQ(pugi::get_memory_deallocation_function(), &oXlsxXmlDeallocate);
    // The document's text and its nodes are blocks of the regions, given back with the document.
    const std::size_t before = tqxlsx::gXlsxXmlLiveBlocks();
    const std::string text = "<a><b x=\"1\">text</b></a>";
    void* owned = gXlsxXmlAllocate(text.size());
    std::memcpy(owned, text.data(), text.size());
    pugi::xml_document doc;
    ASSERT_TRUE(tqxlsx::qParseXlsxXmlOwned(owned, text.size(), doc));
    EXPECT_STREQ(doc.child("a").child("b").child_value(), "text");
    EXPECT_GE(tqxlsx::gXlsxXmlLiveBlocks(), before + 2);
    doc.reset();
    EXPECT_EQ(tqxlsx::gXlsxXmlLiveBlocks(), before);
}

}  // namespace
}  // namespace xlsx_xml_memory_test
