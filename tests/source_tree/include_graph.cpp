#include "include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace include_graph {
namespace {

namespace fs = std::filesystem;

bool IsSource(const fs::path& file) {
    static const std::set<std::string> kEndings{".h", ".hpp", ".c", ".cc", ".cpp", ".inl"};
    return kEndings.count(file.extension().string()) > 0;
}

bool Skipped(const fs::path& folder) {
    const std::string name = folder.filename().string();
    return (!name.empty() && name[0] == '.') || name == "node_modules" || fs::exists(folder / "CMakeCache.txt");
}

std::string NodeOf(const fs::path& relative) { return relative.lexically_normal().replace_extension().generic_string(); }

// Strongly connected groups (Tarjan), each as a closed walk found inside the group.
struct Walker {
    explicit Walker(const Graph& of) : graph(of) {}

    const Graph& graph;
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int next = 0;
    std::vector<std::vector<std::string>> groups;

    void Visit(const std::string& node) {
        index[node] = low[node] = next++;
        stack.push_back(node);
        onStack.insert(node);
        if (auto it = graph.find(node); it != graph.end()) {
            for (const std::string& to : it->second) {
                if (!index.count(to)) {
                    Visit(to);
                    low[node] = std::min(low[node], low[to]);
                } else if (onStack.count(to)) {
                    low[node] = std::min(low[node], index[to]);
                }
            }
        }
        if (low[node] != index[node]) return;
        std::vector<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.push_back(member);
        } while (member != node);
        if (group.size() > 1) groups.push_back(group);
    }
};

// A shortest way back to start inside group, by breadth-first search.
std::string ClosedWalk(const Graph& graph, const std::vector<std::string>& group) {
    const std::set<std::string> members(group.begin(), group.end());
    const std::string start = *members.begin();
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> frontier{start};
    while (!frontier.empty()) {
        std::vector<std::string> following;
        for (const std::string& node : frontier) {
            for (const std::string& to : graph.at(node)) {
                if (!members.count(to)) continue;
                if (to == start) {
                    std::vector<std::string> walk{start};
                    for (std::string at = node; at != start; at = cameFrom[at]) walk.push_back(at);
                    std::reverse(walk.begin() + 1, walk.end());
                    std::string text;
                    for (const std::string& step : walk) text += step + " -> ";
                    return text + start;
                }
                if (cameFrom.count(to)) continue;
                cameFrom[to] = node;
                following.push_back(to);
            }
        }
        frontier = std::move(following);
    }
    return start;
}

}  // namespace

Graph Read(const fs::path& root) {
    std::vector<fs::path> files;
    std::function<void(const fs::path&)> walk = [&](const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_directory()) {
                if (!Skipped(entry.path())) walk(entry.path());
            } else if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(fs::relative(entry.path(), root));
            }
        }
    };
    walk(root);
    std::set<std::string> known;
    for (const fs::path& file : files) known.insert(file.lexically_normal().generic_string());

    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    Graph graph;
    for (const fs::path& file : files) {
        const std::string from = NodeOf(file);
        auto& edges = graph[from];
        std::ifstream in(root / file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, kInclude)) continue;
            const fs::path named = match[1].str();
            for (const fs::path& candidate : {file.parent_path() / named, named}) {
                const std::string path = candidate.lexically_normal().generic_string();
                if (!known.count(path)) continue;
                if (const std::string to = NodeOf(candidate); to != from) edges.insert(to);
                break;
            }
        }
    }
    return graph;
}

std::vector<std::set<std::string>> Groups(const Graph& graph) {
    Walker walker(graph);
    for (const auto& [node, edges] : graph) {
        if (!walker.index.count(node)) walker.Visit(node);
    }
    std::vector<std::set<std::string>> groups;
    for (const auto& group : walker.groups) groups.emplace_back(group.begin(), group.end());
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::vector<std::string> Circles(const Graph& graph) {
    std::vector<std::string> circles;
    for (const auto& group : Groups(graph)) circles.push_back(ClosedWalk(graph, {group.begin(), group.end()}));
    return circles;
}

}  // namespace include_graph
