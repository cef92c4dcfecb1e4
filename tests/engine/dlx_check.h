// Checks of the exact-cover matrix for the tests: the ring checker, which every state between two
// steps of a search must pass, and a snapshot of every link, to prove a matrix fully restored.
#pragma once
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dlx.h"

// Empty when every ring of m is consistent, else what is wrong.
inline std::string dlx_check_rings(const DlxMatrix* m) {
  std::ostringstream err;
  const DlxHeader* root = &m->root;
  int limit = m->nheaders + m->nnodes + 2;
  // Row list: declared row headers that still need covering, doubly linked.
  std::set<const DlxNode*> listed_rows, listed_cols;
  int steps = 0;
  for (const DlxNode* x = root->down; x != root; x = x->down) {
    if (++steps > limit) return "row list does not close";
    const DlxHeader* r = static_cast<const DlxHeader*>(x);
    if (x->down->up != x || x->up->down != x) err << "row list link broken at row " << r->index << "; ";
    if (x->row != x || x->col != root) err << "row list holds a non-row; ";
    if (r->index < 0 || r->index >= m->row_cap || m->row_hdr[r->index] != r) err << "row list holds an undeclared row; ";
    if (r->mult < 1) err << "row " << r->index << " listed with multiplicity " << r->mult << "; ";
    listed_rows.insert(x);
  }
  steps = 0;
  for (const DlxNode* x = root->right; x != root; x = x->right) {
    if (++steps > limit) return "column list does not close";
    const DlxHeader* c = static_cast<const DlxHeader*>(x);
    if (x->right->left != x || x->left->right != x) err << "column list link broken at " << c->index << "; ";
    if (x->col != x || x->row != root) err << "column list holds a non-column; ";
    if (c->index < 0 || c->index >= m->col_cap || m->col_hdr[c->index] != c) err << "column list holds an undeclared column; ";
    if (c->mult < 1) err << "column " << c->index << " listed with multiplicity " << c->mult << "; ";
    listed_cols.insert(x);
  }
  // Declared rows that left the list are full.
  for (int i = 0; i < m->row_cap; i++) {
    const DlxHeader* r = m->row_hdr[i];
    if (r && !listed_rows.count(r) && r->mult != 0) err << "row " << i << " unlisted but needs covering; ";
  }
  // Column rings never change: each holds its entries, doubly linked.
  for (int i = 0; i < m->col_cap; i++) {
    const DlxHeader* c = m->col_hdr[i];
    if (!c) continue;
    int n = 0;
    for (const DlxNode* y = c->down; y != c; y = y->down) {
      if (++n > limit) return "column ring does not close";
      if (y->down->up != y || y->up->down != y) err << "column ring " << i << " broken; ";
      if (y->col != c) err << "node in column " << i << " names another column; ";
      // A listed column has nodes in listed rows only, each linked in its row.
      if (listed_cols.count(c)) {
        if (!listed_rows.count(y->row)) err << "listed column " << i << " has a node in a full row; ";
        else if (y->right->left != y || y->left->right != y) err << "node of column " << i << " not linked in its row; ";
      }
    }
    if (n != c->count) err << "column " << i << " count " << c->count << " but " << n << " nodes; ";
  }
  // Listed rows: the ring holds exactly count nodes, all of available columns.
  for (const DlxNode* x : listed_rows) {
    const DlxHeader* r = static_cast<const DlxHeader*>(x);
    int n = 0;
    for (const DlxNode* y = r->right; y != r; y = y->right) {
      if (++n > limit) return "row ring does not close";
      if (y->right->left != y || y->left->right != y) err << "row ring " << r->index << " broken; ";
      if (y->row != r) err << "node in row " << r->index << " names another row; ";
      if (!listed_cols.count(y->col)) err << "row " << r->index << " holds a node of a removed column; ";
    }
    if (n != r->count) err << "row " << r->index << " count " << r->count << " but " << n << " nodes; ";
  }
  return err.str();
}

// Every link, count and multiplicity of the matrix, to compare before and after a search.
struct DlxSnapshot {
  std::vector<long long> words;
  bool operator==(const DlxSnapshot& o) const { return words == o.words; }
};

inline DlxSnapshot dlx_snapshot(const DlxMatrix* m) {
  DlxSnapshot s;
  auto id = [&](const DlxNode* p) -> long long {
    if (p == &m->root) return -1;
    if (p >= m->headers && p < m->headers + m->nheaders) return 1000000 + (static_cast<const DlxHeader*>(p) - m->headers);
    return p - m->nodes;
  };
  auto add = [&](const DlxNode* p) {
    s.words.push_back(id(p->left));
    s.words.push_back(id(p->right));
    s.words.push_back(id(p->up));
    s.words.push_back(id(p->down));
  };
  add(&m->root);
  for (int i = 0; i < m->nheaders; i++) {
    add(&m->headers[i]);
    s.words.push_back(m->headers[i].count);
    s.words.push_back(m->headers[i].mult);
  }
  for (int i = 0; i < m->nnodes; i++) add(&m->nodes[i]);
  return s;
}
