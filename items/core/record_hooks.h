#pragma once

// Start-up registration of the per-database records with the layers that read them: the database
// object reads its parameters through ReadDatabaseParam, the item kernel its tag colours and known
// tags through the tag tables, and the tag functions ask whether an item kind's module is enabled.

#include <functional>

// ItemTypeEnabled receives an item kind's stored number.
void InstallRecordHooks(std::function<bool(int Kind)> ItemTypeEnabled);
