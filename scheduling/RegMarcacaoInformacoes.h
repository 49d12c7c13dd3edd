#pragma once
// The book's search page "Buscar-F9" as a page the periodic refresh of the
// book reads again: its day's follow-up list is read in the background and
// the row in view stays selected.
#include <QtWidgets/QWidget>

class TRegMarcacao;

class TPaginaBusca : public QWidget {
    Q_OBJECT
public:
    TPaginaBusca(TRegMarcacao* livro, QWidget* parent);
    // Called by the book's timer while this page is in front.
    Q_INVOKABLE void atualizaPagina();

private:
    TRegMarcacao* m_livro;
};
