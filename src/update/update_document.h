// Reading the update document: values found by their tags, and the version comparison.
#pragma once

#include <QString>

namespace update_document {

/// "<", the tag name and ">".
QString startTag(const QString& tagName);
/// "</", the tag name and ">".
QString endTag(const QString& tagName);
/// The text between the first start tag of the name and the next end tag after it, verbatim.
/// Without a start tag, the text from the start tag's length (counted from 1) up to the next end
/// tag. The empty text when no end tag follows.
QString returnValue(const QString& body, const QString& tagName);
/// Whether the published version's first three fields, read as numbers, are the running ones.
bool isRunningVersion(const QString& published, int major, int minor, int bug);

}  // namespace update_document
