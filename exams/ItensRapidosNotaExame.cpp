// The quick ways of the tab "Exames" to fill an order's items: packages,
// the configurable exam buttons, chest X-ray and ECG, the selectable
// packages and the quantity from a time interval. Every item goes through
// the items' dataset, so it passes the same procedure check as a typed one
// and is stored (and committed) on its own.
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "exams/Cad_NotaExame.h"
#include "exams/IncluirPacote2.h"
#include "exams/InsGaso.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "ui_BarraExames.h"
#include "ui_Cad_NotaExame.h"
#include "ui_IncluirPacote2.h"

namespace {

// The insurer of an attendance as stored now.
struct ConvenioItens {
    int codigo = 0;
    // tabHon is looked up as a number in TABELAHON; in tabCbhpm, empty or 0 means the insurer has
    // no such table.
    QString nome, tabHon, tabCbhpm;
    bool publico = false;   // FROMCONVENIO 10: the public health system
};

// When the attendance or its insurer is not found, the defaults come back: code 0, empty texts and
// not public.
ConvenioItens itensConvenio(qint64 atendimento)
{
    ConvenioItens c;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT C.CONVENIO, C.A_NOME, C.TABHON, C.TABCBHPM, C.FROMCONVENIO FROM CPS1 A "
                            "INNER JOIN CONVENIO C ON (C.CONVENIO = A.CONVENIO) WHERE A.CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.open();
    if (q.isEmpty()) return c;
    c.codigo = q.field(0)->asInteger();
    c.nome = q.field(1)->asString().trimmed();
    c.tabHon = q.field(2)->asString().trimmed();
    c.tabCbhpm = q.field(3)->asString().trimmed();
    c.publico = q.field(4)->asString().trimmed() == QLatin1String("10");
    return c;
}

void itensNaoIncluido(const QString& codigo)
{
    ui::error(QStringLiteral("Codigo ") + codigo + QStringLiteral(" não incluido") + u'\r' + QStringLiteral("Favor Verificar"));
}

// The lines of a package's table, in their order.
struct LinhaPacote {
    // In cobrar, the letter O marks an item that InserePacote adds only after asking the user.
    QString codigo, grupoSus, cobrar;
    int convenio = 0, quantidade = 1;
};

// Reads either package query. The findField tests let a query leave columns out, in which case the
// line keeps its defaults. The whole list is read before the caller adds anything, so no cursor is
// being walked while items are stored.
QList<LinhaPacote> itensPacote(const QString& sql, int pacote)
{
    QList<LinhaPacote> r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("PACOTE"), pacote);
    for (q.open(); !q.eof(); q.next()) {
        LinhaPacote l;
        l.codigo = regra::tx(&q, "CODIGOAMB");
        if (q.findField(QStringLiteral("GRUPOSUS"))) l.grupoSus = regra::tx(&q, "GRUPOSUS");
        if (q.findField(QStringLiteral("COBRAR"))) l.cobrar = regra::tx(&q, "COBRAR");
        if (q.findField(QStringLiteral("CONVENIO"))) l.convenio = regra::inteiro(&q, "CONVENIO");
        // A quantity of zero or less, or a missing column, counts as 1.
        if (q.findField(QStringLiteral("QUANTIDADE")) && regra::inteiro(&q, "QUANTIDADE") > 0) l.quantidade = regra::inteiro(&q, "QUANTIDADE");
        r << l;
    }
    return r;
}

// Returns the lines of every insurer, so callers must filter by CONVENIO. The LEFT JOIN keeps a
// line whose service is not found, with no GRUPOSUS.
const QString kItensPacote3 = QStringLiteral(
    "SELECT P3.CODIGOAMB, P3.QUANTIDADE, P3.CONVENIO, P3.COBRAR, S.GRUPOSUS FROM PACOTE3 P3 "
    "LEFT JOIN SERVICOS S ON (S.CODIGOSERV = P3.CODIGOSERV) WHERE P3.PACOTE = :PACOTE ORDER BY P3.INDICE");
// These lines carry no insurer, so they apply to all of them.
const QString kItensPacote4 = QStringLiteral("SELECT CODIGOAMB FROM PACOTE4 WHERE PACOTE = :PACOTE ORDER BY INDICE");

}  // namespace

// Builds the button bar at the top of the tab and connects it. m_barra must be set before
// barraMudou runs, since that method does nothing without it.
void TCad_NotaExame::ligaBarraExames()
{
    auto* barra = new QWidget(m_ui->TabExames);
    m_barra = std::make_unique<Ui::BarraExames>();
    m_barra->setupUi(barra);
    m_ui->lay9->insertWidget(0, barra);
    const auto liga = [this](QAbstractButton* b, std::function<void()> fn) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(fn))); };
    liga(m_barra->SpeedButton28, [this] { SpeedButton28Click(); });
    liga(m_barra->SpeedButton11, [this] { SpeedButton11Click(); });
    liga(m_barra->SpeedButton33, [this] { SpeedButton33Click(); });
    for (QAbstractButton* b : {m_barra->BitBtn41, m_barra->BitBtn42}) liga(b, [this, b] { BitBtn41Click(b); });
    // The tag is how BitBtn41Click tells the two buttons apart: this value means chest X-ray, and
    // anything else is taken as the ECG.
    m_barra->BitBtn41->setProperty("Tag", 40805018);
    m_barra->BitBtn42->setProperty("Tag", 40101010);

    // The installation's buttons, by name, each naming a package.
    QPushButton* const botoes[] = {m_barra->BitBtn5,  m_barra->BitBtn6,  m_barra->BitBtn7,  m_barra->BitBtn8,  m_barra->BitBtn9,
                                   m_barra->BitBtn30, m_barra->BitBtn47, m_barra->BitBtn46, m_barra->BitBtn43, m_barra->BitBtn31};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGO, NOME FROM BOTAOEXAME ORDER BY NOME"));
    q.open();
    // Rows fill the buttons in name order, and rows beyond the last button are not shown. With
    // three rows, the first three buttons get a name and a package, while the other seven keep an
    // empty text and are hidden.
    for (QPushButton* b : botoes) {
        b->setText(QString());
        if (!q.eof()) {
            b->setText(regra::tx(&q, "NOME"));
            b->setProperty("Tag", regra::tx(&q, "CODIGO").toInt());
            q.next();
        }
        b->setVisible(!b->text().isEmpty());
        liga(b, [this, b] { BotaoExameClick(b); });
    }
    // Both data sources matter, because a change of record or of editing state in either can
    // change whether items may be added.
    for (db::DataSource* s : {DataSource, DataSource1}) {
        connect(s, &db::DataSource::stateChanged, this, [this] { barraMudou(); });
        connect(s, &db::DataSource::recordChanged, this, [this] { barraMudou(); });
    }
    barraMudou();
}

void TCad_NotaExame::barraMudou()
{
    if (!m_barra) return;
    // Items go into a stored order shown, never while its header is written.
    const bool pronto = numeroAtual() > 0 && !editandoCabecalho();
    // Reaches the buttons through the parent of SpeedButton28, so any button placed in that same
    // container is switched too.
    for (QAbstractButton* b : m_barra->SpeedButton28->parentWidget()->findChildren<QAbstractButton*>()) b->setEnabled(pronto);
}

void TCad_NotaExame::exigeDireitoItens()
{
    // Items are part of the order: the order this window just made takes
    // them by the include right, any other by the change right.
    ExigeDireito(this, numeroAtual() == m_incluido ? "INCLUIR" : "ALTERAR");
}

// Adds one item and stores it at once. An item still being edited is posted first, before the new
// one is appended. If the new item is refused it is cancelled, so no half-filled record stays
// behind, and the exception is passed on: each caller decides whether to go on with its list or to
// stop.
void TCad_NotaExame::adicionaItem(const QString& grupo, const QString& codigo, int quantidade)
{
    if (notaExameItensEditando()) Exames2->post();
    Exames2->append();
    try {
        // An empty group or a quantity of 1 is not written, which leaves the field as append set
        // it up.
        if (!grupo.isEmpty()) regra::poe(Exames2, "GRUPOSUS", grupo);
        regra::poe(Exames2, "CODIGOAMB", codigo);
        if (quantidade > 1) regra::poe(Exames2, "QTD", quantidade);
        Exames2->post();
    } catch (...) {
        // The state is tested because the failure may come when the record is no longer being
        // edited.
        if (notaExameItensEditando()) Exames2->cancel();
        throw;
    }
}

// Covers both a new item and a changed one; a closed dataset counts as not editing.
bool TCad_NotaExame::notaExameItensEditando() const { return Exames2->active() && Exames2->state() != db::State::Browse; }

void TCad_NotaExame::SpeedButton28Click()
{
    if (numeroAtual() <= 0) return;
    exigeDireitoItens();
    // Created once and owned by this window. The insertion callbacks are set only here, while the
    // package picker is copied again before each opening, so a later change to it is picked up.
    if (!IncluirPacote2) {
        IncluirPacote2 = new TIncluirPacote2(this);
        IncluirPacote2->insere = [this](int pacote, int quantidade) { InserePacote(pacote, quantidade); };
        IncluirPacote2->guardaPendente = [this] {
            if (notaExameItensEditando()) Exames2->post();
        };
    }
    IncluirPacote2->escolhePacote = escolhePacote;
    IncluirPacote2->Tabela = QStringLiteral("NotaExame");
    IncluirPacote2->exec();
}

// Adds a package in two stages: first the reference codes of PACOTE5, translated to the insurer's
// edition, then the lines of PACOTE3 for that insurer. In the first stage a refused item is
// reported and the rest go on; in the second the exception leaves the method. Items stored before
// that remain in the order.
void TCad_NotaExame::InserePacote(int pacote, int quantidade)
{
    if (quantidade < 1 || pacote <= 0) {
        ui::warning(QStringLiteral("Pacote não incluido") + u'\r' + QStringLiteral("Favor Completar os Dados"));
        return;
    }
    exigeDireitoItens();
    const ConvenioItens conv = itensConvenio(atendimento());

    // The package's reference procedures, written in the CBHPM 2004
    // edition, in the edition of the insurer's honorarium table.
    QString coluna;
    bool temTabela = false;
    {
        db::Query t(SGBD()->Fatura, SGBD()->TransFatura);
        t.setSql(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :NUMERO"));
        t.setParam(QStringLiteral("NUMERO"), conv.tabHon.toInt());
        t.open();
        // An empty table number becomes 0 in the query, so the text is tested as well, to keep a
        // row numbered 0 from being taken as the insurer's table.
        temTabela = !conv.tabHon.isEmpty() && !t.isEmpty();
        if (temTabela) coluna = notaexame::colunaEdicao(regra::tx(&t, "PADRAO"));
    }
    db::Query ref(SGBD()->Fatura, SGBD()->TransFatura);
    ref.setSql(QStringLiteral("SELECT A_CODAMB FROM PACOTE5 WHERE PACOTE = :PACOTE ORDER BY INDICE"));
    ref.setParam(QStringLiteral("PACOTE"), pacote);
    QStringList referencias;
    for (ref.open(); !ref.eof(); ref.next()) referencias << regra::tx(&ref, "A_CODAMB");
    for (const QString& referencia : referencias) {
        db::Query rel(SGBD()->Fatura, SGBD()->TransFatura);
        rel.setSql(QStringLiteral("SELECT FIRST 1 AMB90, AMB92, AMB96, AMB99, CBHPM03, CBHPM04, SUS FROM TABHONREL WHERE CBHPM04 = :CODIGO"));
        rel.setParam(QStringLiteral("CODIGO"), referencia);
        rel.open();
        if (rel.isEmpty()) {
            ui::information(QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.") + u'\r' + QStringLiteral("Favor comunicar ao CPD. Pacote:") +
                            QString::number(pacote));
            continue;
        }
        if (!temTabela) {
            ui::information(QStringLiteral("Não encontrei tabela de Honorários para o convênio") + u'\r' + conv.nome + u'\r' +
                            QStringLiteral("Favor comunicar ao Faturamento. Tabela:") + conv.tabHon);
            continue;
        }
        // The column name must be one of those selected from TABHONREL above. No column for the
        // edition, or no code in it, skips the reference without a message.
        const QString codigo = coluna.isEmpty() ? QString() : regra::tx(&rel, coluna.toLatin1().constData());
        if (codigo.isEmpty()) continue;
        try {
            adicionaItem(QString(), codigo, quantidade);
        } catch (...) {
            itensNaoIncluido(codigo);
        }
    }

    // The package's procedures for the attendance's insurer; an optional
    // one only when the user wants it. A refusal here ends the package.
    for (const LinhaPacote& l : itensPacote(kItensPacote3, pacote)) {
        if (l.convenio != conv.codigo) continue;
        if (l.cobrar == QLatin1String("O") &&
            !ui::confirm(QStringLiteral("Deseja Lançar o item de código ") + l.codigo + QStringLiteral(" na conta")))
            continue;
        // The line's quantity is multiplied by the one typed: a line of 2 in a package asked for 3
        // times gives one item of 6. The group is passed only for the public system.
        adicionaItem(conv.publico ? l.grupoSus : QString(), l.codigo, l.quantidade * quantidade);
    }
}

// Adds the button's package as many times as the kit quantity says, first the lines of the
// attendance's insurer and then those common to all insurers. Each line enters as its own item of
// quantity 1, so two rounds of A and B give A, B, A, B.
void TCad_NotaExame::BotaoExameClick(QAbstractButton* botao)
{
    if (numeroAtual() <= 0) return;
    exigeDireitoItens();
    const int pacote = botao->property("Tag").toInt();
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT PACOTE FROM PACOTE1 WHERE PACOTE = :PACOTE"));
        q.setParam(QStringLiteral("PACOTE"), pacote);
        q.open();
        // Checked first because an unknown package would just give empty lists, and the click
        // would end without a word.
        if (q.isEmpty()) {
            ui::error(QStringLiteral("Pacote não Encontrado!"));
            return;
        }
    }
    const ConvenioItens conv = itensConvenio(atendimento());
    const QString grupo = conv.publico ? QStringLiteral("02") : QString();
    int vezes = 1;
    // The hook, when set, wins over the kit field of the lookup window; with neither, or with a
    // value below 1, the package goes in once.
    if (quantidadeKit) vezes = quantidadeKit();
    else if (Consulta() && Consulta()->edKit) vezes = Consulta()->edKit->value();
    vezes = std::max(1, vezes);

    const QList<LinhaPacote> doConvenio = itensPacote(kItensPacote3, pacote);
    for (int vez = 0; vez < vezes; ++vez)
        for (const LinhaPacote& l : doConvenio) {
            if (l.convenio != conv.codigo) continue;
            // A refused line is reported and the next one is still tried.
            try {
                adicionaItem(grupo, l.codigo, 1);
            } catch (...) {
                itensNaoIncluido(l.codigo);
            }
        }
    // The procedures of every insurer: a refusal ends the pass (its check
    // said why).
    const QList<LinhaPacote> todos = itensPacote(kItensPacote4, pacote);
    for (int vez = 0; vez < vezes; ++vez) {
        // The flag carries the refusal out of the inner loop, so the remaining rounds are dropped
        // as well.
        bool recusado = false;
        for (const LinhaPacote& l : todos) {
            try {
                adicionaItem(grupo, l.codigo, 1);
            } catch (...) {
                recusado = true;
                break;
            }
        }
        if (recusado) break;
    }
}

// Adds a chest X-ray or an ECG under the code that fits the insurer. The order of the tests
// counts: the insurer recognised by name comes before the public flag, then comes the CBHPM table,
// and the last pair of codes serves everyone else.
void TCad_NotaExame::BitBtn41Click(QAbstractButton* botao)
{
    if (numeroAtual() <= 0) return;
    exigeDireitoItens();
    const ConvenioItens conv = itensConvenio(atendimento());
    const bool torax = botao->property("Tag").toInt() == 40805018;
    QString codigo;
    QString grupo;
    // Only the first eight characters are compared, with case, so longer names with the same
    // beginning match too.
    const bool planserv = conv.nome.left(8) == QLatin1String("PLANSERV");
    if (planserv) {
        codigo = torax ? QStringLiteral("32050178") : QStringLiteral("20010010");
    } else if (conv.publico) {
        grupo = QStringLiteral("02");
        codigo = torax ? QStringLiteral("04030170") : QStringLiteral("11020036");
    } else if (!conv.tabCbhpm.isEmpty() && conv.tabCbhpm != QLatin1String("0")) {
        codigo = torax ? QStringLiteral("40805018") : QStringLiteral("40101010");
    } else {
        codigo = torax ? QStringLiteral("32050038") : QStringLiteral("20010010");
    }
    // For this insurer a refusal goes to the caller with its own message instead of the generic
    // one below.
    if (planserv) {
        adicionaItem(grupo, codigo, 1);
        return;
    }
    try {
        adicionaItem(grupo, codigo, 1);
    } catch (...) {
        if (conv.publico)
            ui::error((torax ? QStringLiteral("Codigo 02.04.03.017-0 (Torax P.A) não incluido") : QStringLiteral("Codigo 02.11.02.003-6 (ECG) não incluido")) +
                      u'\r' + QStringLiteral("Favor Verificar"));
        else
            itensNaoIncluido(codigo);
    }
}

void TCad_NotaExame::SpeedButton11Click()
{
    if (numeroAtual() <= 0) return;
    exigeDireitoItens();
    // No value means the choice was cancelled or could not be offered; an accepted empty list
    // simply adds nothing.
    std::optional<QStringList> escolhidos;
    if (escolheSelecionaveis) {
        escolhidos = escolheSelecionaveis();
    } else {
        // A fresh picker every time, on the order's attendance.
        const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QStringLiteral("TPacote_Seleciona"));
        if (!cria) return;
        // The pointer destroys the picker at the end of this block, before any item is added.
        // Giving it a parent below does not clash, since a deleted widget removes itself from its
        // parent.
        std::unique_ptr<QWidget> w(cria());
        auto* d = qobject_cast<QDialog*>(w.get());
        if (!d) return;
        // The dialog flag is passed again because setParent would otherwise turn it into an
        // embedded child widget.
        d->setParent(this, Qt::Dialog);
        d->setProperty("Tipo_Pesquisa", 3);
        d->setProperty("Atendimento", static_cast<int>(atendimento()));
        if (d->exec() == QDialog::Accepted) escolhidos = d->property("Lista_PK").toStringList();
    }
    if (!escolhidos) return;
    for (const QString& e : *escolhidos) {
        const QString entrada = e.trimmed();
        if (entrada.isEmpty()) continue;
        // Ten characters are a two-digit group followed by an eight-digit code: 0204030170 gives
        // 02 and 04030170. Any other length is a code without a group. A refusal is not caught
        // here, so it stops the list, and the entries already added stay.
        if (entrada.size() == 10) adicionaItem(entrada.left(2), entrada.mid(2, 8), 1);
        else adicionaItem(QString(), entrada, 1);
    }
}

// Sets the current item's quantity from a time interval. The item is put in edit before the dialog
// opens, so a cancelled dialog must also cancel the edit.
void TCad_NotaExame::SpeedButton33Click()
{
    if (numeroAtual() <= 0) return;
    exigeDireitoItens();
    if (!Exames2->active()) Exames2->open();
    if (Exames2->isEmpty()) return;
    if (!InsGaso) InsGaso = new TInsGaso(this);
    if (!notaExameItensEditando()) Exames2->edit();
    if (InsGaso->exec() != QDialog::Accepted) {
        if (notaExameItensEditando()) Exames2->cancel();
        return;
    }
    try {
        // Without a quantity QTD keeps its value, but the post still runs and closes the edit.
        if (const std::optional<int> q = InsGaso->quantidade()) regra::poe(Exames2, "QTD", *q);
        Exames2->post();
    } catch (...) {
        // Leaves the dataset out of edit before the error is passed on.
        if (notaExameItensEditando()) Exames2->cancel();
        throw;
    }
}
