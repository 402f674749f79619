#include "foundation/sha256.h"

#include "foundation/utf8.h"
#include "support/forked_child.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace sha256_test {
namespace {

std::string hexOf(const std::string& message, std::size_t piece) {
    TqSha256State state;
    if (piece == 0) {
        oSha256Update(state, message.data(), message.size());
    } else {
        for (std::size_t at = 0; at < message.size(); at += piece) {
            oSha256Update(state, message.data() + at, std::min(piece, message.size() - at));
            oSha256Update(state, nullptr, 0);
        }
    }
    return zarncli::gSha256Hex(gSha256Digest(state));
}

struct Vector {
    std::string message;
    const char* hex;
};

// Standard vectors, and runs of 'a' around the lengths where padding spills into a second block.
const std::vector<Vector> kVectors = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
     "opqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
    {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

void PrintTo(const Vector& v, std::ostream* out) { *out << v.message.size() << " bytes"; }

class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, DigestIsTheSameWholeAndInPieces) {
    const Vector& v = GetParam();
    for (const std::size_t piece :
         {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{4099}}) {
        EXPECT_EQ(hexOf(v.message, piece), v.hex) << "length " << v.message.size() << ", pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Standard, Sha256Vectors, ::testing::ValuesIn(kVectors));

// The accelerated and the portable compression must agree on every block, also when many
// blocks go through one call and the chaining value is arbitrary.
TEST(Sha256Compression, HardwarePathMatchesPortable) {
    if (!zarncli::qSha256HardwareAvailable()) GTEST_SKIP() << "no SHA extensions on this processor";
    std::mt19937 random(12345);
    std::vector<std::uint8_t> data(64 * 257);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    for (const std::size_t blocks : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{257}}) {
        std::array<std::uint32_t, 8> portable{};
        for (auto& word : portable) word = static_cast<std::uint32_t>(random());
        std::array<std::uint32_t, 8> hardware = portable;
        zarncli::oSha256CompressBlocksPortable(portable, data.data(), blocks);
        zarncli::oSha256CompressBlocksHardware(hardware, data.data(), blocks);
        EXPECT_EQ(portable, hardware) << blocks << " blocks";
    }
}

TEST(Sha256Compression, SingleBlockOperationIsThePortableCompression) {
    // "abc" padded by hand into its one block.
    std::array<std::uint8_t, 64> block{};
    block[0] = 'a';
    block[1] = 'b';
    block[2] = 'c';
    block[3] = 0x80;
    block[63] = 24;
    TqSha256State start;
    std::array<std::uint32_t, 8> viaOperation = start.h;
    std::array<std::uint32_t, 8> viaPortable = start.h;
    oSha256Compress(viaOperation, block.data());
    zarncli::oSha256CompressBlocksPortable(viaPortable, block.data(), 1);
    EXPECT_EQ(viaOperation, viaPortable);
    EXPECT_EQ(viaPortable[0], 0xba7816bfu);
    EXPECT_EQ(viaPortable[7], 0xf20015adu);
}

class Sha256File : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-sha256-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Paths go to the engine as wide text decoded from UTF-8, never through the C library's
    // locale-dependent conversion.
    std::wstring write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.string() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return gWideFromUtf8(path);
    }

    std::filesystem::path dir_;
};

TEST_F(Sha256File, DigestsFilesOfEveryPaddingCase) {
    for (const Vector& v : kVectors) {
        const std::wstring path = write("bytes-\xc3\xa9.bin", v.message);
        std::string digest = "unchanged", message;
        ASSERT_TRUE(zarncli::qSha256File(path, digest, message)) << message;
        EXPECT_EQ(digest, std::string("sha256:") + v.hex) << "length " << v.message.size();
        EXPECT_EQ(digest.size(), 71u);
    }
}

TEST_F(Sha256File, FailuresGiveTheirMessageAndLeaveTheDigest) {
    const std::wstring dir = gWideFromUtf8(dir_.string());
    const struct {
        std::wstring path;
        const char* message;
    } cases[] = {
        {dir + L"/missing.xlsx", "could not open workbook bytes"},
        {dir, "could not read workbook bytes"},
        // A zero unit must not cut the path down to the directory before it.
        {dir + std::wstring(1, L'\0') + L"/x", "could not open workbook bytes"},
    };
    for (const auto& c : cases) {
        std::string digest = "before", message;
        EXPECT_FALSE(zarncli::qSha256File(c.path, digest, message)) << gUtf8FromWide(c.path);
        EXPECT_EQ(message, c.message) << gUtf8FromWide(c.path);
        EXPECT_EQ(digest, "before");
    }
}

// A FIFO that nobody writes into is no file to hash: the digest refuses it at once, as it does a
// folder, instead of waiting for a writer (in a child under a deadline, so that one that waits
// fails the test instead of holding it).
TEST_F(Sha256File, AFifoIsRefusedWithoutWaitingForAWriter) {
    const std::string fifo = dir_.string() + "/fifo.xlsx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = zarntest::gStartChild([&] {
        std::string digest = "before", message;
        const bool qHashed = zarncli::qSha256File(gWideFromUtf8(fifo), digest, message);
        return !qHashed && digest == "before" && message == "could not read workbook bytes" ? 0 : 1;
    });
    const zarntest::TqChildEnd end =
        zarntest::gWaitChildUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(20));
    EXPECT_FALSE(end.qTimedOut);
    EXPECT_EQ(end.exitStatus, 0);
}

}  // namespace
}  // namespace sha256_test
