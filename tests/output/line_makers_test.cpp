// SPDX-License-Identifier: GPL-3.0-or-later
// The line makers of a large block: the chunks come to the writing thread in
// their order whoever made them, and a chunk that fails on any thread ends
// the block with that failure on the writing thread, after the chunks
// before it, with no helper left on the block.

#include "output/line_makers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>
#include <system_error>

namespace zorvel::test {
namespace {

constexpr std::size_t kLines = 40 * LineMakers::kChunkLines + 17;

void MakeNumbers(std::size_t begin, std::size_t end, std::string& text) {
    for (std::size_t i = begin; i < end; ++i)
        text += std::to_string(i) + '\n';
}

TEST(LineMakersTest, TheChunksComeInTheirOrderWhoeverMadeThem) {
    std::string expected;
    MakeNumbers(0, kLines, expected);
    for (const int helpers : {0, 1, 7}) {
        LineMakers makers(helpers);
        std::string written;
        std::size_t lines = 0;
        makers.Run(kLines, MakeNumbers, [&](std::string_view text, std::size_t count) {
            written += text;
            lines += count;
            return true;
        });
        EXPECT_EQ(written, expected) << helpers;
        EXPECT_EQ(lines, kLines);
    }
}

TEST(LineMakersTest, AChunkThatFailsEndsTheBlockWithItsFailure) {
    const std::size_t failing = 25;
    const struct {
        const char* what;
        std::function<void()> fail;
        bool memory;
    } cases[] = {
        {"no memory", [] { throw std::bad_alloc(); }, true},
        {"a system error", [] { throw std::system_error(EAGAIN, std::generic_category()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineMakers makers(7);
        std::size_t taken = 0;
        const auto make = [&](std::size_t begin, std::size_t end, std::string& text) {
            if (begin / LineMakers::kChunkLines >= failing)
                c.fail();
            MakeNumbers(begin, end, text);
        };
        const auto take = [&](std::string_view, std::size_t) {
            ++taken;
            return true;
        };
        bool memory = false;
        bool system = false;
        try {
            makers.Run(kLines, make, take);
        } catch (const std::bad_alloc&) {
            memory = true;
        } catch (const std::system_error& error) {
            system = error.code().value() == EAGAIN;
        }
        EXPECT_EQ(memory, c.memory);
        EXPECT_EQ(system, !c.memory);
        EXPECT_EQ(taken, failing);
        // The makers serve the next block as before.
        std::string written;
        makers.Run(10, MakeNumbers, [&](std::string_view text, std::size_t) {
            written += text;
            return true;
        });
        EXPECT_EQ(written, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    }
}

}  // namespace
}  // namespace zorvel::test
