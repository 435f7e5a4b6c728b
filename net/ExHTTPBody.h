#pragma once

#include "ExHTTP.h"

#include <QByteArray>
#include <QUuid>
#include <functional>

// A request body with its content type.
struct TExHTTPBody
{
    QByteArray Data;
    QByteArray ContentType;
};

// The Params lines joined by "&" as they are (the caller encodes them).
TExHTTPBody FormBody(const QStringList &params);
// multipart/form-data: a text part per Params line, then a part per file. A file
// that cannot be opened raises the system's file error.
TExHTTPBody MultipartBody(const QStringList &params, const QList<TExHTTPFile> &files);

// The GUID that makes a multipart boundary; tests install their own to get fixed bytes.
using TExBoundaryGUIDFunc = std::function<QUuid()>;
TExBoundaryGUIDFunc ExSetBoundaryGUIDSeam(TExBoundaryGUIDFunc func);
