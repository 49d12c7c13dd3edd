// The line grids of a treatment: editors, lookups, painting and title sort,
// shared by the inpatient account page and the surgical bulletin.
#include "attendance/LinhasInternacao.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <initializer_list>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaFor.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace linhasint {

// Wires the procedure grid and the mat/med grid of a treatment and carries out what is done in
// them. LigaGrades sets the cell editors and then hangs three paths on each grid: a cell's lookup
// goes to Busca, a cell's painting goes through Valor, Fundo and PintaCelula, and a title click
// goes to Ordena. The matMed flag chooses between the shared datasets Inter32 (true) and Inter3
// (false), so both grids run the same code. Busca writes into the current line but does not post
// it, and Ordena works only in Browse state, so a line being typed is never lost to a sort.
QString Valor(ui::DBGrid* g, int linha, const char* campo) { return g->valueAt(linha, QLatin1String(campo)).toString().trimmed(); }

// Focus counts as well as selection, so the current cell keeps the selection colour even when it
// is not marked as selected. Otherwise odd row indexes take CorDBGrid and even ones white: row 0
// is white, row 1 coloured, row 2 white.
QColor Fundo(const QStyleOptionViewItem& opt, int linha)
{
    const bool realce = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    return realce ? Dados()->CorSelecao : (linha % 2 ? Dados()->CorDBGrid : QColor(Qt::white));
}

// The text is read by row number through displayTextAt, so painting row 7 does not move the
// dataset off the record being edited. A null field still gets its background, with no text.
bool PintaCelula(QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f, const QColor& fundo, const QColor& texto,
                 const QFont& fonte)
{
    p->fillRect(opt.rect, fundo);
    p->setFont(fonte);
    p->setPen(texto);
    const QString valor = f ? f->dataSet()->displayTextAt(linha, f->index()) : QString();
    // The rectangle is narrowed by 3 on the left and right only, which keeps the text off the cell
    // borders without changing its vertical place.
    p->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment), valor);
    return true;
}

// Call this once for each pair of grids. A second call would connect the title click again, and
// one click would then sort twice and flip the direction back.
void LigaGrades(ui::DBGrid* gp, ui::DBGrid* gm)
{
    for (ui::DBGrid* g : {gp, gm}) g->setEditable(true);
    // Each column given this kind of editor, here and in the mat/med list below, has a branch in
    // Busca. A new one needs a branch there too, or its lookup ends without doing anything.
    for (const char* campo : {"CODIGOAMB", "A_MEDICOS", "CODESP", "UNIDADENEGOCIO", "GRAUPARTICIPACAO", "GLOSATIPO", "GLOSATIPO2"})
        gp->setFieldEditor(QLatin1String(campo), {true, {}, false});
    // The items pass through fromUtf8 because some of them carry accents, such as "1-Única
    // (100%)".
    const auto lista = [](std::initializer_list<const char*> itens) {
        QStringList l;
        for (const char* i : itens) l << QString::fromUtf8(i);
        return l;
    };
    gp->setFieldEditor(QStringLiteral("PORTE"), {false, lista({"70%", "50%", "30%", "15%", "Apto", "+50%", "75%", "80%"}), false});
    gp->setFieldEditor(QStringLiteral("COBRAR"), {false, lista({"S", "N", "B", "H"}), false});
    gp->setFieldEditor(QStringLiteral("TECNICA"), {false, lista({"C - Convencional", "V - Videolaparoscopica"}), true});
    // The painting below tests A_SITUACAO for "P" alone, so the letter at the start of this item
    // is what links the choice to the bold italic line.
    gp->setFieldEditor(QStringLiteral("A_SITUACAO"), {false, lista({"P - Pago no ato"}), true});
    gp->setFieldEditor(QStringLiteral("VIA"), {false, lista({"1-Única (100%)", "2-Mesma via (50%)", "3-Diferentes vias (70%)"}), true});
    for (const char* campo : {"CODIGOMM", "A_MEDICOS", "UNIDADENEGOCIO", "GLOSATIPO", "GLOSATIPO2", "FORNECEDOR"})
        gm->setFieldEditor(QLatin1String(campo), {true, {}, false});
    gm->setFieldEditor(QStringLiteral("COBRAR"), {false, lista({"S - Sim", "N - Não"}), true});
    for (const char* campo : {"A_NOME", "A_NOME1"}) gp->setFieldReadOnly(QLatin1String(campo), true);
    for (const char* campo : {"A_CODAMB", "A_NOME", "DESC_MEDIDA", "TOTAL", "NOMEMEDICO", "TISSBRAS", "ANVISA", "TUSS", "SIMPRO", "STATUS"})
        gm->setFieldReadOnly(QLatin1String(campo), true);
    // The two handlers differ only in the flag, which tells Busca the dataset to write to and
    // which columns apply.
    gp->onLookup = [](db::Field* f, int tecla, const QString& primeira) { Busca(false, f->fieldName(), tecla, primeira); };
    gm->onLookup = [](db::Field* f, int tecla, const QString& primeira) { Busca(true, f->fieldName(), tecla, primeira); };

    // The text colour is settled in order: DHE "S" wins over COR, and COR wins over the default. A
    // COR that is blank or "0" counts as no colour. For example, a line with DHE "S" and a COR of
    // its own is blue, or white while highlighted, and its COR is not used.
    gp->onDrawColumnCell = [gp](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        const bool realce = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        QColor cor = realce ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
        const QString corServico = Valor(gp, linha, "COR");
        if (Valor(gp, linha, "DHE") == QLatin1String("S"))
            cor = realce ? QColor(Qt::white) : QColor(Qt::blue);
        else if (!corServico.isEmpty() && corServico != QLatin1String("0"))
            cor = ui::colorFromString(corServico);
        QFont fonte = opt.font;
        // Bold italic depends only on A_SITUACAO, so it combines with whichever colour was chosen
        // above.
        const bool pago = Valor(gp, linha, "A_SITUACAO") == QLatin1String("P");
        fonte.setBold(pago);
        fonte.setItalic(pago);
        return PintaCelula(p, opt, linha, f, Fundo(opt, linha), cor, fonte);
    };
    // Selection and focus are kept apart here because the STATUS "M" background gives way only to
    // a cell that has both. A cell that is merely selected, or merely focused, still shows the
    // line as restricted.
    gm->onDrawColumnCell = [gm](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        const bool selecionada = opt.state & QStyle::State_Selected;
        const bool focada = opt.state & QStyle::State_HasFocus;
        const bool restrita = Valor(gm, linha, "STATUS") == QLatin1String("M");
        QColor fundo = Fundo(opt, linha);
        if (restrita && !(selecionada && focada)) fundo = ui::colorFromNumber(0xBFBFFF);
        QColor cor = selecionada || focada ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
        // Restricted lines at even indexes get white text on the current cell; those at odd
        // indexes keep the palette's highlighted text colour.
        if (restrita && selecionada && focada && linha % 2 == 0) cor = Qt::white;
        return PintaCelula(p, opt, linha, f, fundo, cor, opt.font);
    };
    for (ui::DBGrid* g : {gp, gm}) {
        const bool matMed = g == gm;
        g->horizontalHeader()->setSectionsClickable(true);
        // The dataset is looked up when the title is clicked, not when the grid is wired. The work
        // runs inside runGuarded because Ordena reopens a query, and an exception must not travel
        // out through a Qt slot.
        QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [g, matMed](int coluna) {
            ui::runGuarded([g, matMed, coluna] {
                db::Field* f = g->dataModel()->columnField(coluna);
                if (f) Ordena(matMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3, matMed, f->fieldName());
            });
        });
    }
}

// Every branch follows the same order: show the lookup, return if nothing was chosen, and only
// then call editaLinha and write. A cancelled lookup therefore leaves the line and its state
// untouched. Nothing happens without an open line dataset and a current treatment in Inter2, and a
// column with no branch falls through to the end.
void Busca(bool matMed, const QString& campoNome, int tecla, const QString& primeira)
{
    db::DataSet* linhas = matMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3;
    if (!linhas->active() || !DadosInternacao()->Inter2->active() || DadosInternacao()->Inter2->isEmpty()) return;
    const QString campo = campoNome.toUpper();
    // Prepares the current line for writing. An empty grid gets a new line, an existing line goes
    // into edit, and a line already being typed or inserted is left as it is, so its other values
    // survive.
    const auto editaLinha = [linhas] {
        if (linhas->state() == db::State::Browse) {
            if (linhas->isEmpty())
                linhas->append();
            else
                linhas->edit();
        }
    };
    // Only the letters A to Z start a search. The cell's button (key 0), F1 and Space give an
    // empty text, so a Space is not taken as something to look for.
    const QString letra = (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) ? primeira : QString();
    // Product and professional lookups of the mat/med grid by key only while the line is typed.
    if (matMed && tecla != 0 && (campo == QLatin1String("CODIGOMM") || campo == QLatin1String("A_MEDICOS")) &&
        linhas->state() == db::State::Browse)
        return;
    // Generic lookups: the kind and the result property written into the column.
    struct Generica {
        const char* campo;
        const char* tipo;
        const char* propriedade;
    };
    // The two GLOSATIPO columns share one lookup and one result property; only the column written
    // differs. A further coded column needs just a row here, unless its value needs special
    // formatting as GRAUPARTICIPACAO does.
    static const Generica genericas[] = {
        {"CODESP", "Especialidade", "Especialidade"},     {"UNIDADENEGOCIO", "UnidadeNegocio", "UnidadeNegocio"},
        {"GRAUPARTICIPACAO", "GrauParticipacao", "GrauParticipacao"}, {"GLOSATIPO", "Glosas", "CodigoGlosa"},
        {"GLOSATIPO2", "Glosas", "CodigoGlosa"},
    };
    if (campo == QLatin1String("CODIGOAMB") && !matMed) {
        // The lookup and the code rule price by the treatment's insurer.
        const int convenio = regra::inteiro(DadosInternacao()->Inter2, "CONVENIO");
        // The shared insurer dataset is moved only when it stands on another insurer, and it stays
        // on the treatment's insurer afterwards. This must come before the lookup is shown, since
        // prices depend on it.
        if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
        TConsultaProc* p = ConsultaProc();
        p->TeclaInicial = letra;
        if (p->ShowModalParts() != TConsultaProc::Escolheu || p->CodigoAMB().trimmed().isEmpty()) return;
        editaLinha();
        regra::poe(linhas, "CODIGOSERV", p->CodigoServ());
        regra::poe(linhas, "CODIGOAMB", p->CodigoAMB().trimmed());
        return;
    }
    if (campo == QLatin1String("CODIGOMM")) {
        TConsultaMatMed2* c = ConsultaMatMed2();
        c->TeclaInicial = letra;
        if (c->ShowMatMed() != 1 || c->CodigoMM() == 0) return;
        // The code is copied before the line goes into edit or append, so the value written no
        // longer depends on the lookup. Zero means no product was chosen.
        const int escolhido = c->CodigoMM();
        editaLinha();
        regra::poe(linhas, "CODIGOMM", escolhido);
        return;
    }
    if (matMed && campo == QLatin1String("FORNECEDOR")) {
        TConsultaFor* f = ConsultaFor();
        f->Label3->setText(QStringLiteral("Fornecedor"));
        // The search text is set on each call, even when empty, so the text of an earlier search
        // does not come back.
        f->w_Busca->setText(letra.toUpper());
        if (f->ShowFornecedor() != 1 || f->Query1FORNECEDOR() == 0) return;
        const int fornecedor = f->Query1FORNECEDOR();
        editaLinha();
        regra::poe(linhas, "FORNECEDOR", fornecedor);
        return;
    }
    if (campo == QLatin1String("A_MEDICOS")) {
        TConsultaMedicos* m = ConsultaMedicos();
        if (m->Show() != 1 || m->A_MEDICOS().trimmed().isEmpty()) return;
        editaLinha();
        // The professional's code must be a whole number; toInt gives 0 for any other text.
        regra::poe(linhas, "A_MEDICOS", m->A_MEDICOS().trimmed().toInt());
        return;
    }
    for (const Generica& g : genericas) {
        if (campo != QLatin1String(g.campo)) continue;
        TConsulta* c = Consulta();
        c->TeclaInicial = letra;
        if (c->mostra(QLatin1String(g.tipo)) != TConsulta::Escolheu) return;
        const QVariant valor = c->propriedade(QLatin1String(g.propriedade));
        if (valor.toString().trimmed().isEmpty()) return;
        editaLinha();
        // The participation code is kept with at least two digits: a chosen "1" is written as
        // "01", while "12" stays "12".
        if (campo == QLatin1String("GRAUPARTICIPACAO"))
            regra::poe(linhas, g.campo, valor.toString().trimmed().rightJustified(2, QLatin1Char('0')));
        else
            regra::poe(linhas, g.campo, valor);
        return;
    }
}

// The query's SQL must keep its ORDER BY at index 5 and the direction at index 6. Adding a line
// above them means changing the indexes here as well.
void Ordena(db::DataSet* ds, bool matMed, const QString& campo)
{
    if (!ds->active() || ds->state() != db::State::Browse) return;
    // The order comes from the program's own list of columns, never from typing.
    const QString nome = campo.toUpper();
    // One direction is shared by all columns, so clicking another title flips it too. Anything
    // other than "ASC" counts as not ascending, and the next click then sorts ascending.
    const bool crescente = ds->sql().value(6).trimmed() == QLatin1String("ASC");
    QString ordem;
    // The direction line that follows applies only to the last column named. That is why A_NOME
    // writes its own DESC: with ASC in force, the result is "ORDER BY Servicos.A_NOME DESC,
    // Inter3.A_DATA" and then "DESC". The final branch puts the Inter3 prefix before the field
    // name, so a column coming from a joined table needs a case of its own.
    if (!matMed) {
        if (nome == QLatin1String("A_NOME1"))
            ordem = QStringLiteral("ORDER BY Medicos.A_NOME, Inter3.A_DATA");
        else if (nome == QLatin1String("A_NOME"))
            ordem = crescente ? QStringLiteral("ORDER BY Servicos.A_NOME DESC, Inter3.A_DATA") : QStringLiteral("ORDER BY Servicos.A_NOME, Inter3.A_DATA");
        else if (nome == QLatin1String("A_DATA"))
            ordem = QStringLiteral("ORDER BY Inter3.A_DATA, Inter3.A_HORA");
        else
            ordem = QStringLiteral("ORDER BY Inter3.") + nome;
    } else {
        // Joined columns are sorted by their own tables, as in the procedure grid. STATUS returns
        // before anything is changed, so clicking it leaves the order and the direction as they
        // were.
        if (nome == QLatin1String("A_CODAMB") || nome == QLatin1String("DESC_MEDIDA"))
            ordem = QStringLiteral("ORDER BY MatMed.A_CODAMB, MatMed.A_NOME");
        else if (nome == QLatin1String("A_DATA"))
            ordem = QStringLiteral("ORDER BY Inter32.A_DATA, Inter32.A_HORA");
        else if (nome == QLatin1String("A_NOME") || nome == QLatin1String("TISSBRAS") || nome == QLatin1String("SIMPRO") ||
                 nome == QLatin1String("ANVISA") || nome == QLatin1String("TUSS"))
            ordem = QStringLiteral("ORDER BY Matmed.") + nome;
        else if (nome == QLatin1String("NOMEMEDICO"))
            ordem = QStringLiteral("ORDER BY Medicos.A_NOME");
        else if (nome == QLatin1String("STATUS"))
            return;
        else
            ordem = QStringLiteral("ORDER BY Inter32.") + nome;
    }
    ds->close();
    ds->setSqlLine(5, ordem);
    ds->setSqlLine(6, crescente ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    ds->open();
}

// Asks only when there is a line to delete. The test is for No, so any other answer goes on to the
// removal.
void Exclui(db::DataSet* linhas, const QString& pergunta)
{
    if (!linhas->active() || linhas->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, pergunta, ui::Buttons::YesNo) == ui::Answer::No) return;
    linhas->remove();
}

// The eight texts are told apart only by position: both users, both dates, then each address with
// its version. Keep this order when changing the call.
void Auditoria(db::Query* q)
{
    MostraAuditoria(regra::tx(q, "USER1"), regra::tx(q, "USER2"), regra::tx(q, "DATA1"), regra::tx(q, "DATA2"), regra::tx(q, "IP"),
                    regra::tx(q, "VERSAO"), regra::tx(q, "IP1"), regra::tx(q, "VERSAO1"));
}

}  // namespace linhasint
