#pragma once
// Internal to the report engine: the content every page of a job shares
// (a form's boxes, captions, rules and logos) written once per PDF file.
#include <QtCore/QByteArray>

namespace report::pdfform {

// Joins two files QPdfWriter wrote: `pages`, the job's pages without their
// shared content, and `shared`, one page of that content alone. In the file
// returned every page draws `shared` as one form XObject under its own
// content. Empty when either file is not laid out as expected: the caller
// then writes the pages whole.
QByteArray join(const QByteArray& pages, const QByteArray& shared);

}  // namespace report::pdfform
