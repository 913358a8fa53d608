#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace outline::testing {

// A small tree element: an integer identity, a name standing for every other field, and an
// optional child list.
struct Node {
    int id = 0;
    QString name;
    std::optional<std::vector<Node>> children;

    bool operator==(const Node&) const = default;
    QString description() const { return QStringLiteral("Node ") + name; }
};

inline Node node(int id, std::optional<std::vector<Node>> children = std::nullopt) {
    return Node{id, QStringLiteral("n%1").arg(id), std::move(children)};
}

// Builds a tree from its shape text: "1(2,3),4,5()" is 1 with the children 2 and 3, the leaf 4
// and 5 with an empty child list. Every node is named "n<id>".
inline std::vector<Node> tree(const QString& text) {
    qsizetype at = 0;
    auto parseList = [&](auto& self) -> std::vector<Node> {
        std::vector<Node> list;
        while (at < text.size() && text[at] != QLatin1Char(')')) {
            qsizetype start = at;
            while (at < text.size() && text[at].isDigit())
                ++at;
            if (start == at)
                throw std::invalid_argument("bad tree text");
            Node n = node(text.mid(start, at - start).toInt());
            if (at < text.size() && text[at] == QLatin1Char('(')) {
                ++at;
                n.children = self(self);
                if (at >= text.size() || text[at] != QLatin1Char(')'))
                    throw std::invalid_argument("unclosed child list");
                ++at;
            }
            list.push_back(std::move(n));
            if (at < text.size() && text[at] == QLatin1Char(','))
                ++at;
        }
        return list;
    };
    auto result = parseList(parseList);
    if (at != text.size())
        throw std::invalid_argument("trailing tree text");
    return result;
}

// The shape text of a tree (the inverse of tree()); with `emptyAsLeaf` an empty child list is
// written like an absent one.
inline QString shape(const std::vector<Node>& nodes, bool emptyAsLeaf = false) {
    QStringList parts;
    for (const Node& n : nodes) {
        QString part = QString::number(n.id);
        if (n.children && !(emptyAsLeaf && n.children->empty()))
            part += QLatin1Char('(') + shape(*n.children, emptyAsLeaf) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// The node with the ID, depth first, for edits in tests.
inline Node* find(std::vector<Node>& nodes, int id) {
    for (Node& n : nodes) {
        if (n.id == id)
            return &n;
        if (n.children)
            if (Node* found = find(*n.children, id))
                return found;
    }
    return nullptr;
}

} // namespace outline::testing
