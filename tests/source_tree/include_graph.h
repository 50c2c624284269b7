#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The include graph of a source tree: one node per file stem, a .cpp and its .h (same folder,
// same name) taken as one; an edge where a file of one node includes a header of another with
// #include "..." (resolved against the including file's folder, then the tree's root).
namespace include_graph {

using Graph = std::map<std::string, std::set<std::string>>;

// Reads every C and C++ file below root, leaving out hidden folders, build trees (folders
// holding a CMakeCache.txt) and node_modules. Nodes are root-relative paths without extension.
Graph Read(const std::filesystem::path& root);

// The groups of nodes that reach each other (strongly connected, more than one node), each
// sorted; empty when the graph has a direction.
std::vector<std::set<std::string>> Groups(const Graph& graph);

// Each circle as one closed walk through its nodes ("a -> b -> a"), one per group, in the
// order of Groups.
std::vector<std::string> Circles(const Graph& graph);

}  // namespace include_graph
