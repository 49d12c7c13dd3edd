/*
 * Replaces procedure codes that the insurer's tables do not hold with their equivalents in the
 * insurer's own edition, and adds the button that starts it. The button picks the line dataset by
 * the attendance's CODIGOPLA and hands it to the conversion, which fixes the target column of
 * TABHONREL once and finds the source column anew for each line. Both column names come from one
 * fixed list, which is why they can be joined into the SQL text while the codes travel as
 * parameters. All changed lines are stored together after the last one.
 */
#include "attendance/ConverteTabela.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include "attendance/Cad_CPS.h"
#include "attendance/ContaAmbLinhas.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/ui/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// The first PADRAO of the statement's rows, as a standard name.
const char* converteTabelaPadrao(const QString& sql, const char* parametro, const QVariant& valor)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    q.setParam(QLatin1String(parametro), valor);
    q.open();
    // No row and a PADRAO outside the list both give an empty name, so callers need only one test.
    return q.eof() ? "" : convertetabela::padrao(regra::tx(&q, "PADRAO"));
}

// Follows the visibility of another control.
class ConverteTabelaSegue : public QObject {
public:
    // The follower is the parent, so this object lives as long as the button it moves, and Qt
    // drops the event filter when it is destroyed.
    ConverteTabelaSegue(QWidget* guia, QWidget* seguidor) : QObject(seguidor), m_seguidor(seguidor) { guia->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) m_seguidor->setVisible(e->type() == QEvent::Show);
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* m_seguidor;
};

}  // namespace

// The digit's place in the list decides: "2" gives index 1, AMB92, and "6" gives index 5, CBHPM04.
// "0", "8" or a letter falls outside 0 to 6 and gives an empty name. The order of the list must
// therefore stay as it is.
const char* convertetabela::padrao(const QString& texto)
{
    static const char* const nomes[] = {"AMB90", "AMB92", "AMB96", "AMB99", "CBHPM03", "CBHPM04", "SUS"};
    const QString t = texto.trimmed();
    if (t.isEmpty()) return "";
    const int i = t.at(0).unicode() - u'1';
    return i >= 0 && i < 7 ? nomes[i] : "";
}

int convertetabela::converte(db::DataSet* linhas)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty() || !cadcps::linhasProntas(linhas)) return 0;
    db::Query conv;
    NaPrincipal(conv);
    conv.setSql(QStringLiteral("SELECT TABHON, TABTAXA FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    conv.setParam(QStringLiteral("CONVENIO"), regra::inteiro(cab, "CONVENIO"));
    conv.open();
    if (conv.eof()) return 0;
    const int tabHon = regra::inteiro(&conv, "TABHON");
    const int tabTaxa = regra::inteiro(&conv, "TABTAXA");
    // Only the fee table decides the target standard; the tax table counts solely in the test of
    // whether a code is already known.
    const QString destino = QLatin1String(converteTabelaPadrao(
        QStringLiteral("SELECT FIRST 1 TABELAHON.PADRAO FROM SERVICOS INNER JOIN TABELAHON ON (TABELAHON.NUMERO = SERVICOS.TABELA) "
                       "WHERE SERVICOS.TABELA = :TABELA AND TABELAHON.PADRAO IS NOT NULL"),
        "TABELA", tabHon));

    // Keys first: a post may reopen the lines or move to the last one.
    const QString chaveNome = linhas->findField(QStringLiteral("INTER3NO")) ? QStringLiteral("INTER3NO") : QStringLiteral("INDICE");
    QVariantList chaves;
    for (linhas->first(); !linhas->eof(); linhas->next()) chaves << linhas->fieldByName(chaveNome)->value();

    db::Query existe;
    NaPrincipal(existe);
    // A code found in either table is left alone, so a second run does not touch lines whose new
    // code is in one of them.
    existe.setSql(QStringLiteral("SELECT FIRST 1 A_CODAMB FROM SERVICOS WHERE A_CODAMB = :CODAMB AND (TABELA = :TABHON OR TABELA = :TABTAXA)"));
    int mudadas = 0;
    db::TransactionUnit juntos(SGBD()->TransFatura);
    for (const QVariant& chave : chaves) {
        // A line that can no longer be found by its key is passed over instead of changing
        // whichever row is current.
        if (!linhas->locate(chaveNome, {chave})) continue;
        const QString codigo = regra::tx(linhas, "CODIGOAMB").trimmed();
        if (codigo.isEmpty()) continue;
        existe.setParam(QStringLiteral("CODAMB"), codigo);
        existe.setParam(QStringLiteral("TABHON"), tabHon);
        existe.setParam(QStringLiteral("TABTAXA"), tabTaxa);
        existe.open();
        const bool naTabela = !existe.eof();
        existe.close();
        if (naTabela || destino.isEmpty()) continue;
        // The source standard comes from the line's own service, not from the look of its code, so
        // lines of one account may come from different editions.
        const QString origem = QLatin1String(converteTabelaPadrao(
            QStringLiteral("SELECT FIRST 1 TABELAHON.PADRAO FROM SERVICOS INNER JOIN TABELAHON ON (TABELAHON.NUMERO = SERVICOS.TABELA) "
                           "WHERE SERVICOS.CODIGOSERV = :CODIGOSERV AND TABELAHON.PADRAO IS NOT NULL AND TABELAHON.PADRAO <> '0'"),
            "CODIGOSERV", linhas->fieldByName(QStringLiteral("CODIGOSERV"))->value()));
        if (origem.isEmpty()) continue;
        // Both column names come from the program's list of standards.
        db::Query rel;
        NaPrincipal(rel);
        // With source AMB92 and target CBHPM04 this reads CBHPM04 from the row whose AMB92 equals
        // the line's code. A line without an equivalent keeps its code.
        rel.setSql(QStringLiteral("SELECT FIRST 1 ") + destino + QStringLiteral(" AS CODIGO FROM TABHONREL WHERE ") + origem +
                   QStringLiteral(" = :CODIGO AND ") + destino + QStringLiteral(" IS NOT NULL"));
        rel.setParam(QStringLiteral("CODIGO"), codigo);
        rel.open();
        if (rel.eof()) continue;
        const QString novo = regra::tx(&rel, "CODIGO").trimmed();
        linhas->edit();
        try {
            linhas->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(novo);
            linhas->post();
        } catch (...) {
            // The dataset must not stay in edit state when the error goes on to the caller;
            // store() is then not reached.
            if (linhas->state() != db::State::Browse) linhas->cancel();
            throw;
        }
        ++mudadas;
    }
    juntos.store();
    return mudadas;
}

void convertetabela::Liga(TCad_CPS* janela)
{
    auto* corrige = janela->findChild<QPushButton*>(QStringLiteral("w_corrigiresp"));
    auto* lay = janela->findChild<QBoxLayout*>(QStringLiteral("lay_P25Acoes"));
    // The new button takes its place from its neighbour, so without that button in this layout
    // none is added.
    if (!corrige || !lay || lay->indexOf(corrige) < 0) return;
    auto* b = new QPushButton(QStringLiteral("Converter Tabela"), corrige->parentWidget());
    b->setObjectName(QStringLiteral("SpeedButton58"));
    b->setToolTip(QStringLiteral("Transformar codificação para mudança de tabela de Procedimentos"));
    lay->insertWidget(lay->indexOf(corrige) + 1, b);
    // isVisibleTo ignores whether the window itself is already on screen; isVisible would give
    // false while it is still hidden.
    b->setVisible(corrige->isVisibleTo(corrige->parentWidget()));
    new ConverteTabelaSegue(corrige, b);
    QObject::connect(b, &QPushButton::clicked, janela, [] {
        ui::runGuarded([] {
            // Kinds 3 and 9 keep their lines in Inter3, all others in CPS2.
            const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
            db::DataSet* linhas = tipo == 3 || tipo == 9 ? DadosInternacao()->Inter3 : DadosConta()->CPS2;
            // The conversion also returns 0 for lines that are not ready, which would be reported
            // below as an account needing no change.
            if (!cadcps::linhasProntas(linhas)) return;
            const int mudadas = convertetabela::converte(linhas);
            // The user sees what the conversion did, nothing changed included.
            ui::information(mudadas == 0 ? QStringLiteral("Nenhum código da conta precisou ser convertido.")
                                         : QStringLiteral("Códigos convertidos para a tabela do convênio: %1").arg(mudadas));
        });
    });
}
