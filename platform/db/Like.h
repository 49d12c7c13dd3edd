#pragma once
// The pattern of a partial search bound to `LIKE :X ESCAPE '\'`: what the user
// typed is matched literally (its own %, _ and \ are escaped); the wildcards
// are the caller's to add.
#include <QtCore/QString>

namespace db {

inline QString escapeLike(const QString& typed)
{
    QString r;
    r.reserve(typed.size() * 2);
    for (QChar c : typed) {
        if (c == u'\\' || c == u'%' || c == u'_') r += u'\\';
        r += c;
    }
    return r;
}

}  // namespace db
