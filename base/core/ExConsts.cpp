#include "ExConsts.h"

#include "ExCrypt.h"
#include "ExInstalacao.h"

namespace {

// Deciphered with the key built into the program: an installation's own key does not
// apply to texts enciphered here.
QString Plain(const char *hex)
{
    return DecipherFromHexKey(QString::fromLatin1(hex), QByteArray::number(TExInstalacao::ChaveCriptografiaPadrao()));
}

} // namespace

QString ExOurHomePage() { return Plain("A837C153B520D4617F9CD1483FFFD39059F0"); }
QString ExOurHomePageURL() { return Plain("C7EFD2EC39437D6AC97C9FC03B9877D455C2A3D081F92A9D359DA891"); }
QString ExOurSupportEmail() { return Plain("8138D259FE76D36A6DFEAB91FF9F2FEAFFD5A6CF238A8D37"); }
QString ExOurTelephone() { return Plain("9486BE23C4D95E2844CF2BF9F545"); }
QString ExOurTelephoneAd() { return Plain("6AF2E56940C96BAFB55791779626E7"); }
