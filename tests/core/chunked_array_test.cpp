// SPDX-License-Identifier: MIT
#include "document/ChunkedArray.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace torvane {
namespace {

// Large enough that chunks fill after few elements, with a string so that
// construction, moves and destruction are all exercised.
struct Bulky {
    int value = 0;
    std::string label;
    char padding[40000] = {};

    bool operator==(const Bulky& other) const {
        return value == other.value && label == other.label;
    }
};

template <class T> ChunkedArray<T> Filled(size_t count, auto make) {
    ChunkedArray<T> array;
    for (size_t i = 0; i < count; ++i)
        array.push_back(make(i));
    return array;
}

// Sizes at and around chunk boundaries, for small and for bulky elements.
TEST(ChunkedArrayTest, KeepsEveryElementAcrossChunkBoundaries) {
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 524287u, 524288u, 1572863u,
                         1572864u, 1600000u}) {
        auto ints = Filled<int>(count, [](size_t i) { return static_cast<int>(i * 3); });
        ASSERT_EQ(ints.size(), count);
        size_t seen = 0;
        for (int value : ints) {
            ASSERT_EQ(value, static_cast<int>(seen++ * 3)) << count;
        }
        ASSERT_EQ(seen, count);
        for (size_t i = 0; i < count; i += 997) {
            ASSERT_EQ(ints[i], static_cast<int>(i * 3)) << count;
        }
        if (count > 0) {
            EXPECT_EQ(ints.back(), static_cast<int>((count - 1) * 3));
        }
    }
    // 63 elements fill the growing chunks of Bulky, then 104 fit in each full one.
    for (size_t count : {1u, 5u, 6u, 7u, 13u, 14u, 40u, 63u, 64u, 167u, 168u}) {
        auto bulky = Filled<Bulky>(count, [](size_t i) {
            return Bulky{static_cast<int>(i), "element number " + std::to_string(i)};
        });
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(bulky[i].label, "element number " + std::to_string(i));
        }
    }
}

TEST(ChunkedArrayTest, ElementsStayWhereTheyWereWhenTheArrayGrows) {
    ChunkedArray<int> array;
    array.push_back(1);
    const int* first = &array[0];
    for (int i = 0; i < 100000; ++i)
        array.push_back(i);
    EXPECT_EQ(first, &array[0]);
}

TEST(ChunkedArrayTest, CopiesMovesAndComparesByValue) {
    auto make = [](size_t i) { return Bulky{static_cast<int>(i), std::to_string(i)}; };
    ChunkedArray<Bulky> original = Filled<Bulky>(20, make);
    ChunkedArray<Bulky> copy = original;
    EXPECT_EQ(copy, original);
    copy[19].label = "changed";
    EXPECT_NE(copy, original);
    EXPECT_EQ(original[19].label, "19");

    ChunkedArray<Bulky> moved = std::move(copy);
    EXPECT_EQ(moved.size(), 20u);
    EXPECT_EQ(moved[19].label, "changed");
    copy = original; // a moved-from array can be assigned and used again
    copy.push_back(make(20));
    EXPECT_EQ(copy.size(), 21u);
    EXPECT_EQ(copy[20].label, "20");

    ChunkedArray<Bulky> shorter = Filled<Bulky>(19, make);
    EXPECT_NE(shorter, original);
}

TEST(ChunkedArrayTest, ClearEmptiesAndAllowsReuse) {
    ChunkedArray<std::string> array;
    for (int i = 0; i < 1000; ++i)
        array.push_back(std::string(100, 'x'));
    array.clear();
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(array.heapBytes(), 0u);
    array.push_back("again");
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], "again");
}

TEST(ChunkedArrayTest, AtChecksTheIndex) {
    ChunkedArray<int> array;
    EXPECT_THROW(array.at(0), std::out_of_range);
    array.push_back(5);
    EXPECT_EQ(array.at(0), 5);
    EXPECT_THROW(array.at(1), std::out_of_range);
}

// Small arrays take little room: block definitions hold many of them.
TEST(ChunkedArrayTest, SmallArraysTakeRoomInProportionToTheirSize) {
    EXPECT_EQ(ChunkedArray<double>().heapBytes(), 0u);
    auto three = Filled<double>(3, [](size_t i) { return static_cast<double>(i); });
    // Two chunks and the chunk list: three small allocations.
    EXPECT_LE(three.heapBytes(), 3 * AllocationCost(4 * sizeof(double)));
}

} // namespace
} // namespace torvane
