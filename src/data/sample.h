#pragma once
// A sample venue: enough areas, tables, menu, staff and members to try the
// program at once. Offered when the first operator is created, and the fixture
// of the end-to-end tests.
namespace fd {

class Db;

// Loads the sample into a database that has the schema and no venue data yet.
void loadSampleVenue(Db& db);

} // namespace fd
