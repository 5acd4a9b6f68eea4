#pragma once

// The start-up registration of the settings' tables that live in this
// library: the application calls it once before the settings load.
void registerViewConfTables();
