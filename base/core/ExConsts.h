#pragma once

#include <QString>

// The maker's contact texts. They are kept in the program only scrambled.
QString ExOurHomePage();
QString ExOurHomePageURL();
QString ExOurSupportEmail();
QString ExOurTelephone();
QString ExOurTelephoneAd();
