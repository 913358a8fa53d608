/*
 * Checks Hasher, which folds values one by one through combine and yields a size_t from finalize,
 * and sha1 over QString text. A type joins hashing through a hash(Hasher&) member; Hash and
 * hashValue then let it key std and Qt sets.
 */
#include <Pictor2/Hashing.h>

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

using namespace pictor;

namespace {

struct Pair {
    double a;
    int b;
    void hash(Hasher& h) const {
        h.combine(a);
        h.combine(b);
    }
    friend bool operator==(const Pair&, const Pair&) = default;
};

// Feeds every argument, left to right, into one Hasher, so the result depends on order and on
// where one part ends and the next begins.
template <class... T> std::size_t hashOf(const T&... parts) {
    Hasher h;
    (h.combine(parts), ...);
    return h.finalize();
}

} // namespace

// How types outside pictor join QHash and std containers.
template <> struct std::hash<Pair> : pictor::Hash {};

// Values equal as doubles hash alike: both zeros match, and NaNs match whatever their sign or
// payload, while the smallest positive subnormal, 5e-324, still differs from 0.
TEST(Hasher, EqualDoublesHashAlike) {
    EXPECT_EQ(hashOf(0.0), hashOf(-0.0));
    EXPECT_EQ(hashOf(std::nan("1")), hashOf(-std::nan("2")));
    EXPECT_NE(hashOf(1.0), hashOf(-1.0));
    EXPECT_NE(hashOf(0.0), hashOf(5e-324));
}

TEST(Hasher, OrderAndBoundariesMatter) {
    EXPECT_NE(hashOf(1.0, 2.0), hashOf(2.0, 1.0));
    // One zero and two zeros differ, so a repeated part changes the hash; the string pairs show
    // that part boundaries count, not just the joined text.
    EXPECT_NE(hashOf(0.0), hashOf(0.0, 0.0));
    EXPECT_NE(hashOf(QStringLiteral("ab"), QStringLiteral("c")),
              hashOf(QStringLiteral("a"), QStringLiteral("bc")));
    EXPECT_NE(hashOf(QByteArrayView("ab"), QByteArrayView("c")),
              hashOf(QByteArrayView("a"), QByteArrayView("bc")));
    EXPECT_EQ(hashOf(QStringLiteral("frame")), hashOf(QStringLiteral("frame")));
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    // A UUID parsed back from its string form hashes like the original.
    EXPECT_EQ(hashOf(a), hashOf(QUuid(a.toString())));
    EXPECT_NE(hashOf(a), hashOf(b));
}

TEST(Hasher, HashableTypesWorkInStandardAndQtContainers) {
    // 0.0 and -0.0 compare equal under the defaulted == and hash alike, so each set keeps two
    // entries out of three.
    std::unordered_set<Pair, Hash> set{{0.0, 1}, {-0.0, 1}, {1.0, 1}};
    EXPECT_EQ(set.size(), 2u);
    QSet<Pair> qset{{0.0, 1}, {-0.0, 1}, {0.0, 2}};
    EXPECT_EQ(qset.size(), 2);
    // hashValue of a Pair equals combining its fields in the order its hash member does, with a
    // converted to double.
    EXPECT_EQ(hashValue(Pair{1, 2}), hashOf(1.0, 2));
}

// The cases pin the digest for the empty string, short and longer ASCII, and a non-ASCII
// character, which is encoded as UTF-8 before digesting.
TEST(Sha1, DigestsUTF8BytesAsLowerCaseHex) {
    struct Case {
        QString text;
        QString digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        // é is the two bytes C3 A9
        {QString::fromUtf8("\xc3\xa9"), "bf15be717ac1b080b4f1c456692825891ff5073d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha1(c.text), c.digest) << c.text.toStdString();
        EXPECT_EQ(sha1(c.text).size(), 40);
    }
}
