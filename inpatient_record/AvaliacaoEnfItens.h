#pragma once
// The checklist of the nursing assessment, section by section in screen
// order: the page builds its controls from it and the schema has one column
// per item. Kinds: 'F' flag (S/N), 'G' one-choice group (options "code=caption"
// separated by '|'), 'T' free text (its width in characters), 'B' a box of
// the items up to the next 'E', 'D' the date-time shown read-only.
namespace avaliacaoenf {

struct Item {
    char tipo;
    const char* campo;    // the column (the box's object name for 'B')
    const char* rotulo;
    const char* opcoes = nullptr;
    int largura = 0;
};

struct Secao {
    const char* painel;     // the section's panel
    const char* titulo;
    const char* recolhe;    // the "-" label's name; null: not collapsible
    int altura;             // open height of the panel
    const Item* itens;
    int quantos;
};

const Secao* secoes();
int quantasSecoes();

// Columns the page has no control for; the copy carries them.
const char* const* colunasSemControle();
int quantasSemControle();

}  // namespace avaliacaoenf
