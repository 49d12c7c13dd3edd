#pragma once

namespace db {

class Query;

// Reads the query again and goes back to the row it was on, found by its
// key, when that row is still there (else it stays on the first).
void reopenOnSameRow(Query& q);

}  // namespace db
