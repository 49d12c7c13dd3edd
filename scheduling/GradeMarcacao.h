#pragma once
// The slot grid of the appointment book: one row per slot of the day in the
// shared appointment dataset, its 34 columns, the painting of every cell by
// stripe, contact, extra and highlighted rows, triage, confirmation, row
// colour and state icon, the hint of a clicked row's state and the order
// chosen by a column title. What a double click completes is the window's.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <functional>

#include "platform/ui/DBControls.h"

namespace db {
class DataSet;
}

// The values of one row the painting reads.
struct LinhaGrade {
    int linha = 0;   // position in the day, 0 for the first (an odd row)
    QString tipo, extra, destaque, cor, confirmado, paciente;
    int triagem = 0;
    int status = 1;
    QDate data;
};

// The window's settings the painting follows.
struct OpcoesGrade {
    QColor corGrade;                  // the company grid colour (G)
    QColor corInformacao;             // the system's information background
    bool extraVermelho = false;       // MudarCorExtra "Vermelho"
    bool naoCompareceuAuto = false;   // NaoCompareceuAuto "S"
    bool negritoCobrar = false;       // DevoCobrarMarc "S"
    QDate hoje;
    // The text colour of a triage class; invalid for none.
    std::function<QColor(int)> corTriagem;
    // A return within the revision period (regular text under the bold rule).
    std::function<bool(int linha)> emRevisao;
};

// How one cell is painted.
struct CelulaGrade {
    QColor fundo;
    QColor texto;
    bool negrito = false;
    int icone = -1;   // the state whose icon is drawn over the cell; -1 none
};

class TGradeMarcacao : public ui::DBGrid {
    Q_OBJECT
public:
    // Columns counted from 0, as the other parts of the book show, hide
    // and size them.
    enum Coluna {
        ColNumero = 0, ColEstado = 1, ColStatus = 2, ColContraste = 3, ColAnestesia = 4, ColSolicitante = 5,
        ColHora = 6, ColConvenio = 7, ColNomeConvenio = 8, ColCodigoPac = 9, ColPaciente = 10, ColPlano = 11,
        ColObservacao = 12, ColCidade = 13, ColDicom = 14, ColTelefone = 15, ColAutorizado = 16,
        ColSolicitado = 17, ColNumAutorizacao = 18, ColCodigoAmb = 19, ColProcedimento = 20, ColMatricula = 21,
        ColIdade = 22, ColTriagem = 23, ColOrdemTriagem = 24, ColUnidadeExecucao = 25, ColUnidadeSolicitante = 26,
        ColRegistro = 27, ColAcompanhante = 28, ColUnidade = 29, ColNomeUnidade = 30, ColConfirmacao = 31,
        ColGuia = 32, ColMatriculaDigitada = 33, TotalColunas = 34
    };
    // Lines of the dataset's statement the title click replaces.
    static constexpr int LinhaOrdem = 5;
    static constexpr int LinhaDirecao = 6;

    explicit TGradeMarcacao(QWidget* parent = nullptr);

    OpcoesGrade opcoes;

    // The painting of one cell (`campo` the column's field), from the grid's
    // own colours for it and whether it is selected.
    static CelulaGrade pinta(const LinhaGrade& l, const QString& campo, bool selecionada, const QColor& fundoProprio,
                             const QColor& textoProprio, const OpcoesGrade& o);
    // The hint of a row's state; other states keep `anterior`.
    static QString dicaStatus(int status, const QString& anterior);
    // The caption of a state in the state box (item 12 by the audiometry parameter).
    static QString legendaStatus(int status, bool audiometria = false);
    // The icon of a state: the installation's picture when it gave the set
    // (below), else the drawn one; a null pixmap for unknown states and, among
    // the drawn ones, for 1 (booked).
    static QPixmap iconeStatus(int status);
    // The installation's own pictures of states 0 to 7, in order, in place of
    // the drawn ones (the other states then have none); an empty list goes
    // back to the drawn icons.
    static void defineFigurasStatus(const QList<QPixmap>& figuras);
    // The statement column a title orders by ("M.HORA", "C.A_NOME"); empty
    // for calculated columns, which do not sort.
    static QString origemColuna(const QString& campo);

    // Orders the day by the column's title: the direction turns at each click.
    // Only while the dataset is browsing; false when nothing was done.
    bool ordenaPorColuna(int coluna);
    // The row values the painting reads, for a row of the grid.
    LinhaGrade linhaGrade(int row) const;

Q_SIGNALS:
    // A row was double-clicked (the window completes the armed operation).
    void linhaDuplaClicada();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QList<bool> m_ocultas;
    QList<int> m_larguras;
    bool desenha(QPainter* p, const QStyleOptionViewItem& op, int row, db::Field* f);
};
