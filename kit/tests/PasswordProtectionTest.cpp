#include "PasswordProtection.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordProtection, StoredFormsAndWhatTheyReadAs)
{
    const CString sealed = ProtectPassword(u"p&ss=+1");
    EXPECT_TRUE(IsProtectedPassword(sealed));
    EXPECT_EQ(sealed.Find(u"p&ss"), -1);
    EXPECT_EQ(UnprotectPassword(sealed).str(), u"p&ss=+1");
    EXPECT_TRUE(ProtectPassword(u"").IsEmpty());
    // A file written before protection holds the password in the clear.
    EXPECT_EQ(UnprotectPassword(u"plain").str(), u"plain");
    // A protected value that does not open reads as empty.
    CString changed = sealed;
    changed.SetAt(changed.GetLength() - 1, changed.GetAt(changed.GetLength() - 1) == u'0' ? u'1' : u'0');
    EXPECT_TRUE(UnprotectPassword(changed).IsEmpty());
    EXPECT_TRUE(UnprotectPassword(u"DPAPI:0").IsEmpty());
    EXPECT_TRUE(UnprotectPassword(u"DPAPI:zz").IsEmpty());
    EXPECT_TRUE(UnprotectPassword(u"DPAPI:").IsEmpty());
}

} // namespace
