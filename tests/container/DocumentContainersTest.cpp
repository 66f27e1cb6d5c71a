/*
 * Checks how typed text becomes password bytes for containers. ContainerPasswordBytes maps UTF-8
 * to single bytes and reports through its out flag whether every character had a byte.
 * SecureMessagePassword doubles the text.
 */
#include <gtest/gtest.h>

#include "container/DocumentContainers.h"
#include "platform/Streams.h"

using namespace kvd;

TEST(ContainerPasswordBytes, TypedTextIsKeyedInTheSystemCodePage) {
    struct TCase {
        const char* Utf8;
        std::string Bytes;
        bool Lossless;
    };
    for (const TCase& c : {TCase{"secret", "secret", true}, TCase{"", "", true},
                           TCase{"p\xc3\xa4sswort", "p\xe4sswort", true},       // U+00E4
                           TCase{"\xe2\x82\xac" "5", "\x80" "5", true},          // the euro sign is 0x80
                           TCase{"what?", "what?", true},                        // a real "?" is kept
                           TCase{"\xd0\xbf\xd0\xb0", "??", false}}) {            // Cyrillic is not in it
        SCOPED_TRACE(c.Utf8);
        // Starts as the opposite of the expected flag, so the check below fails unless the call
        // actually writes it.
        bool lossless = !c.Lossless;
        EXPECT_EQ(ContainerPasswordBytes(c.Utf8, &lossless), c.Bytes);
        EXPECT_EQ(lossless, c.Lossless);
    }
}

TEST(SecureMessagePassword, IsTheTypedTextTwice) {
    EXPECT_EQ(SecureMessagePassword("abc"), "abcabc");
    EXPECT_EQ(SecureMessagePassword(""), "");
}
