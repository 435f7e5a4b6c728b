#pragma once

#include "ExCurl.h"
#include "ExHTTP.h"
#include "TestHttpServer.h"

#include <gtest/gtest.h>

// Requests trust the test authority while the fixture runs.
class TrustTestCA : public ::testing::Test
{
protected:
    void SetUp() override { ExSetTrustedCAFile(TestHttpServer::CAFile()); }
    void TearDown() override { ExSetTrustedCAFile(QString()); }
};
