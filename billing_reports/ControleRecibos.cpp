/*
 * Keeps the payment receipts of one patient account: lists them, adds and changes them, marks them
 * excluded or settled, applies discounts and prints them. AbreControleRecibos finds or makes the
 * window, Abre loads the account CPS1 stands on, and the window's activation may store a first
 * receipt. A save goes through Grava, whose post calls antesDeGravar, which locks the account and
 * checks its receipts against LIQUIDO, and then depoisDeGravar, which frees it, commits and reads
 * the list again. The amount rules are free functions in the namespace recibos; m_contaTravada,
 * antigovalor and m_inserindo carry the state of a save between the dataset events.
 */
#include "billing_reports/ControleRecibos.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include "billing_reports/IncFormaPagamento.h"
#include "billing_reports/RelReciboC.h"
#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ControleRecibos.h"

namespace {

// Compared with the stored FORMAP to show the settle button and to choose between the note and the
// receipt when printing. A change of this text would make the notes already stored print as
// ordinary receipts.
const QString controleRecibosPromissoria = QStringLiteral("Z - Nota Promissória");
const QString controleRecibosCondicao = QStringLiteral("WHERE CPS = :CODIGOCPS and (excluido <> 'S' or excluido is null)");

// Every column the insert writes (the key is drawn by the table's trigger).
const char* const controleRecibosColunas[] = {"VALOR",     "CODIGOPAC", "CHEQUENUM", "BANCO",     "USER1",      "USER2",
                                              "DATA",      "DATASINC1", "DATASINC2", "A_NOME",    "FORMAP",     "REFERENTE",
                                              "CPS",       "EXCLUIDO",  "MOTIVOEXC", "EXCLUSAO",  "TITULAR",    "CPFCNPJ",
                                              "CODIGOVERIFICACAO", "IP", "IP1",      "VERSAO",    "VERSAO1",    "DATAUSER1",
                                              "DATAUSER2", "VENCIMENTO"};

// The window works on whichever row this shared dataset stands on. Apart from codigopac and
// NumeroCPS, which Abre copies, the account's values are read from it at the moment of use, so
// moving it changes the account that the checks and sums refer to.
db::Query* controleRecibosConta() { return DadosAtendimento()->CPS1; }

QVariant controleRecibosCps(const char* campo)
{
    // A closed or empty dataset, or a column it lacks, gives an invalid QVariant. The callers
    // convert it, so without an account the code and the net value read as 0 and the name as empty
    // text.
    db::Query* c = controleRecibosConta();
    db::Field* f = c && c->active() && !c->isEmpty() ? c->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

QString controleRecibosTexto(db::Query* q, const char* campo) { return db::columnText(q, campo); }

// A checked account blocks adding, changing and excluding receipts, but not printing them. A null
// or any mark other than "1" leaves the account open. DescontoClick sets the mark at its end.
bool controleRecibosConferido() { return controleRecibosCps("CONFERIDO").toString().trimmed() == QLatin1String("1"); }

// The logged user (the user dataset's row), else the session's.
QVariant controleRecibosUsuario()
{
    const QString codigo = controleRecibosTexto(DadosUsuarios()->Vendedor, "CODIGO");
    const QString usuario = codigo.isEmpty() ? Sessao().UsuarioEmUso.trimmed() : codigo;
    // With nobody known the result is null and not user 0, so antesDeGravar still sees an empty
    // USER1 and tries to fill it again.
    return usuario.isEmpty() ? QVariant() : QVariant(usuario.toInt());
}

// The user's right in the register: by the program of the window that opened
// it, else by the current access row; the administrator always.
bool controleRecibosDireito(const QWidget* registro, const char* coluna) { return DireitoNaJanela(registro, coluna); }

}  // namespace

// ---------------------------------------------------------------- rules

namespace recibos {

// The whole text, code and name together, is what FORMAP stores, what the grid offers and what the
// field's rule compares. The receipts are sorted by that text and not by the order here, so "4 -
// Crédito Visa" comes before "7 - Débito Visa" in the window although it follows it in this list.
const QStringList& FormasPagamento()
{
    static const QStringList formas{
        QStringLiteral("1 - Dinheiro"),
        QStringLiteral("2 - Cheque"),
        QStringLiteral("3 - Hipercard Débito"),
        QStringLiteral("7 - Débito Visa"),
        QStringLiteral("4 - Crédito Visa"),
        QStringLiteral("8 - Débito Master"),
        QStringLiteral("5 - Crédito Master"),
        QStringLiteral("6 - Hipercard Crédito"),
        QStringLiteral("9 - Outras Bandeiras Credito"),
        QStringLiteral("0 - Outras Bandeiras Débito"),
        QStringLiteral("A - Elo Credito"),
        QStringLiteral("B - Elo Debito"),
        QStringLiteral("C - Diners Club Credito"),
        QStringLiteral("D - Diners Club Débito"),
        QStringLiteral("E - American Express Credito"),
        QStringLiteral("F - American Express Débito"),
        QStringLiteral("G - Discover NetWork Credito"),
        QStringLiteral("H - Discover NetWork Débito"),
        QStringLiteral("I - Depósito/Transferência/Pix"),
        controleRecibosPromissoria,
    };
    return formas;
}

// The comparison is exact, so case, accents and spaces count: "1 - dinheiro" is refused.
bool FormaPagamentoValida(const QString& forma) { return FormasPagamento().contains(forma); }

bool DescontoElegivel(const QString& forma)
{
    static const QStringList elegiveis{QStringLiteral("1 - Dinheiro"), QStringLiteral("3 - Cartão Débito"), QStringLiteral("7 - Cartáo Debito Visa"),
                                       QStringLiteral("8 - Cartáo Debito Master")};
    return elegiveis.contains(forma);
}

QString ValorExtensoRecibo(double valor)
{
    // A text that starts with "UM" gets an H in front, so "UM REAL" becomes "HUM REAL", the
    // customary spelling on Brazilian cheques and receipts, where it makes an added word in front
    // harder.
    const QString texto = core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), valor);
    return texto.startsWith(QLatin1String("UM")) ? QStringLiteral("H") + texto : texto;
}

// Tells what a new receipt starts with: an amount to suggest, a refusal to show, or neither, which
// leaves the amount to the user. With a net value of 100.00, nothing received suggests 100.00,
// 60.00 received suggests 40.00, and 100.00 or 110.00 received is refused.
ValorNovo ValorNovoRecibo(double total, double liquido, int tipo)
{
    // Both sides are rounded to cents before they are compared, because sums of doubles carry
    // residues: 0.1 + 0.2 is not equal to 0.3 until it is rounded.
    const double t = core::Arredonda(total, 2);
    const double l = core::Arredonda(liquido, 2);
    // Tested before the insurer type, so the first receipt is offered the whole net value for type
    // 9 too. Once something has been received, type 9 gets neither a suggestion nor a refusal.
    if (t <= 0) return {l, QString()};
    if (tipo == 9) return {};
    // The difference is not rounded here; novoRecibo rounds it to cents when it fills the field.
    if (l > t) return {liquido - t, QString()};
    if (l < t) return {QVariant(), QStringLiteral("Valor total da(s) forma(s) de pagamento(s)\restá maior que o total do atendimento")};
    if (liquido == total) return {QVariant(), QStringLiteral("Valor total da(s) forma(s) de pagamento(s)\restá igual ao total do atendimento")};
    return {};
}

// Held as UTF-8 bytes, so whoever shows it must convert it with QString::fromUtf8, as
// antesDeGravar does, or the accents are lost.
const char* const ContaEmGravacao = "Outra estação está gravando um recibo deste atendimento agora.\rTente novamente em instantes.";

// Locks the account's row and then adds up its live receipts in the same transaction. The lock is
// on CPS1 and not on the receipts because an account without receipts has no receipt row to hold,
// and two stations could then both store a first one. The caller opens the unit beforehand and
// ends it afterwards. When the second member of the result is true the account is busy and the 0
// beside it is not a sum.
SomaConta SomaRecibosSobTrava(db::Transaction* tr, int cps, int codigopac)
{
    db::Query trava(tr->database(), tr);
    trava.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = :CPS WITH LOCK"));
    trava.setParam(QStringLiteral("CPS"), cps);
    // A station storing a receipt holds the account for a moment only: the
    // transaction waits for it (its lock timeout) and, once that station has
    // stored, locks again and reads what it stored. An account still held
    // when the wait runs out is told as being stored, not waited for again.
    for (int tentativa = 1;; ++tentativa) {
        // Started again at each attempt, because endedBeforeTimeout is asked about the length of
        // this one wait, not about the time of all the attempts together.
        QElapsedTimer esperou;
        esperou.start();
        try {
            trava.open();
            // Closing the query does not give up the row: the lock belongs to the transaction and
            // lasts beyond this function, so the sum below and the caller's write are still
            // covered by it.
            trava.close();
            break;
        } catch (const db::Error& e) {
            // Other database errors go up as they are; only a lock conflict may end as "being
            // stored".
            if (!db::isLockConflict(e)) throw;
            // A new attempt needs all three conditions: fewer than five attempts made, a conflict
            // caused by a row stored meanwhile, and a wait that ended before the timeout. The
            // fifth conflict gives up in any case, so the loop always ends.
            if (tentativa >= 5 || !db::isStoredMeanwhile(e) || !tr->endedBeforeTimeout(esperou.elapsed())) return {0, true};
        }
    }
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{QStringLiteral("SELECT SUM(VALOR) TOTAL FROM RECIBO"),
                         QStringLiteral("WHERE CPS = :CPS AND CODIGOPAC = :CODIGOPAC AND ((EXCLUIDO <> 'S') AND (EXCLUIDO <> 'B'))")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    q.open();
    // A SUM without GROUP BY returns one row even when no receipt matches, with a null in it. The
    // test is therefore on null and not on an empty result.
    return {q.field(0)->isNull() ? 0.0 : q.field(0)->asFloat(), false};
}

// Checks a receipt about to be stored against the net value. The stored total still contains the
// old amount of a receipt being changed, so that amount is taken out first. With a net value of
// 110, receipts of 100 and one of them going from 40 to 50, 50 + 100 - 40 = 110 passes, while 51
// gives 111 and is refused. Type 9 has no limit.
bool ValorDentroDoTotal(double valor, double total, double antigo, double liquido, int tipo)
{
    if (tipo == 9) return true;
    const double t = core::Arredonda(total, 2);
    const double l = core::Arredonda(liquido, 2);
    // With no live total the old amount is not in it, so it must not be subtracted. Otherwise an
    // old value of 40 would let 140 pass against a net value of 100.
    if (t <= 0) return core::Arredonda(valor, 2) <= l;
    return core::Arredonda(valor + t - antigo, 2) <= l;
}

}  // namespace recibos

// ---------------------------------------------------------------- window

TControleRecibos::TControleRecibos(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::ControleRecibos>())
{
    ui->setupUi(this);
    // AbreControleRecibos looks the window up by this name, so both texts must stay the same or
    // each opening makes another window.
    setObjectName(QStringLiteral("ControleRecibos"));
    // Has to run before the controls are bound below, since it creates the dataset and the
    // dsRecibo they receive.
    defineRecibo();

    TSGBD* s = SGBD();
    // The second page's list has no condition on EXCLUIDO, so it shows the excluded receipts as
    // well. It stays closed until PaginaChange gives it an account.
    RecibosTotais = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    RecibosTotais->setObjectName(QStringLiteral("RecibosTotais"));
    RecibosTotais->setSql(QStringList{QStringLiteral("select * from recibo"), QStringLiteral("where CPS = :CODIGOCPS"),
                                      QStringLiteral("order by indice desc")});
    auto* dsTotais = new db::DataSource(RecibosTotais, this);

    ui->w_Indice->setDataSource(dsRecibo);
    ui->w_Indice->setDataField(QStringLiteral("INDICE"));
    ui->w_Indice->setReadOnly(true);
    ui->w_Valor->setDataSource(dsRecibo);
    ui->w_Valor->setDataField(QStringLiteral("VALOR"));
    ui->w_Referente->setDataSource(dsRecibo);
    ui->w_Referente->setDataField(QStringLiteral("REFERENTE"));
    ui->w_Data->setDataSource(dsRecibo);
    ui->w_Data->setDataField(QStringLiteral("DATA"));
    ui->w_CpfCnpj->setInputMask(QStringLiteral("00000000000999;_"));
    ui->w_Importancia->setReadOnly(true);

    ui->DBGrid1->setDataSource(dsRecibo);
    ui->DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 110},
                             {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 80},
                             {QStringLiteral("FORMAP"), QStringLiteral("Forma de Pagamento"), 190},
                             {QStringLiteral("REFERENTE"), QStringLiteral("Referente"), 170},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80},
                             {QStringLiteral("CODIGOVERIFICACAO"), QStringLiteral("C.V."), 60},
                             {QStringLiteral("EXCLUIDO"), QStringLiteral("Exc./Baixado"), 70},
                             {QStringLiteral("CPFCNPJ"), QStringLiteral("Cpf/CNPJ"), 100},
                             {QStringLiteral("RECEBIDOEM"), QStringLiteral("Recebido em"), 80}});
    ui->DBGrid1->setFieldEditor(QStringLiteral("FORMAP"), ui::GridEditor{false, recibos::FormasPagamento(), false, true});
    // Of these codes this window itself writes N on a new receipt, S on an excluded one and B on a
    // settled promissory note. S and B both leave the account's total, but only S leaves the list.
    ui->DBGrid1->setFieldEditor(QStringLiteral("EXCLUIDO"),
                                ui::GridEditor{false, {QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("L")}, false, true});
    ui->DBGrid2->setDataSource(dsTotais);
    ui->DBGrid2->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 110},
                             {QStringLiteral("FORMAP"), QStringLiteral("Forma de Pagamento"), 190},
                             {QStringLiteral("REFERENTE"), QStringLiteral("Referente"), 220},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80},
                             {QStringLiteral("EXCLUIDO"), QStringLiteral("Excluido"), 70}});
    for (ui::DBGrid* g : {ui->DBGrid1, ui->DBGrid2}) LigaPintaLinhasGrade(*g);

    // Colours of the shared settings.
    if (TDados* d = Dados()) {
        for (QWidget* w : {static_cast<QWidget*>(ui->LabelRecibo), static_cast<QWidget*>(ui->Label1)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, w == ui->LabelRecibo ? d->CorTitulo : d->CorDBGrid);
            // The title's letters read on the company's title colour, as in the other title bars.
            if (w == ui->LabelRecibo) p.setColor(QPalette::WindowText, Qt::white);
            w->setPalette(p);
            // A label does not paint its own background by default, so without this the Window
            // colour set above would not show.
            w->setAutoFillBackground(true);
        }
        ui->DBGrid1->setTitleColor(d->CorDBGridTit);
        ui->DBGrid2->setTitleColor(d->CorDBGridTit);
    }

    // The handlers leave by exception when a right is missing, a rule refuses or the database
    // fails, and Qt does not support exceptions that pass out of a slot. Each handler therefore
    // runs inside ui::runGuarded, and a new button should be connected through here too.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [f = std::move(f)] { ui::runGuarded(f); });
    };
    liga(ui->BotaoIncluir, [this] { IncluirClick(); });
    liga(ui->BotaoAlterar, [this] { AlterarClick(); });
    liga(ui->BotaoGravar, [this] { GravarClick(); });
    liga(ui->BotaoCancelar, [this] { CancelarClick(); });
    liga(ui->BotaoExcluir, [this] { ExcluirClick(); });
    liga(ui->BotaoPromissoria, [this] { PromissoriaClick(); });
    liga(ui->BotaoBusca, [this] { BuscaClick(); });
    liga(ui->cb_RemoverNome, [this] { RemoverNomeClick(); });
    liga(ui->BotaoAuditoria, [this] { AuditoriaClick(); });
    liga(ui->BotaoDescontoVista, [this] { DescontoClick(0); });
    liga(ui->BotaoDescontoFuncionario, [this] { DescontoClick(1); });
    liga(ui->BotaoImprimir, [this] { ImprimirClick(); });
    liga(ui->BotaoImprimirTodos, [this] { ImprimirTodosClick(); });
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PaginaChange(); }); });
    // A key works even when its button is disabled, so the handlers behind the two keys look at
    // the state of the dataset themselves before they act.
    const auto atalho = [this](Qt::Key tecla, std::function<void()> f) {
        connect(new QShortcut(QKeySequence(tecla), this), &QShortcut::activated, this, [f = std::move(f)] { ui::runGuarded(f); });
    };
    atalho(Qt::Key_F3, [this] { BuscaClick(); });
    atalho(Qt::Key_F12, [this] { AuditoriaClick(); });
    // Card instalments: their dialog is made on first use and kept.
    liga(ui->BotaoFormaPagamento, [this] {
        // Instalments are new receipts.
        ExigeDireito(this, "INCLUIR");
        auto* d = findChild<TIncFormaPagto*>(QStringLiteral("IncFormaPagto"));
        if (!d) d = new TIncFormaPagto(this);
        d->exec();
    });

    connect(dsRecibo, &db::DataSource::stateChanged, this, [this] { atualizaEstado(); });
    connect(dsTotais, &db::DataSource::stateChanged, this, [this] { atualizaEstado(); });
    // The amount in words and the settle button depend on the row and on its contents, so they
    // follow both a move to another receipt and a change inside the current one.
    connect(dsRecibo, &db::DataSource::recordChanged, this, [this] { linhaMudou(); });
    connect(dsRecibo, &db::DataSource::fieldChanged, this, [this] { linhaMudou(); });

    // Opened once on no account, so the fields and their rules exist.
    Recibo->setParam(QStringLiteral("CODIGOCPS"), 0);
    if (s) Recibo->open();
    atualizaEstado();
}

TControleRecibos::~TControleRecibos()
{
    // The datasets go after the controls: they must not report to them.
    for (db::DataSource* d : findChildren<db::DataSource*>()) d->disconnect(this);
}

void TControleRecibos::defineRecibo()
{
    // The dataset writes through TransFatura, the same transaction in which antesDeGravar locks
    // the account. On another transaction the lock and the write would no longer be one unit.
    // Without a database object the dataset is still built, and the constructor leaves it closed.
    TSGBD* s = SGBD();
    Recibo = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Recibo->setObjectName(QStringLiteral("Recibo"));
    Recibo->setSql(QStringList{QStringLiteral("select * from recibo"), controleRecibosCondicao, QStringLiteral("order by FORMAP, indice desc")});
    QStringList colunas, valores, atribuicoes;
    // One list feeds both statements, so a column added to controleRecibosColunas is inserted and
    // updated alike. A column missing from it is silently not saved, even if its field is filled
    // in.
    for (const char* c : controleRecibosColunas) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        atribuicoes << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    }
    // Only the update carries this column: a receipt gets its reception date later, when
    // PromissoriaClick settles it.
    atribuicoes << QStringLiteral("RECEBIDOEM = :RECEBIDOEM");
    Recibo->setInsertSql(QStringLiteral("INSERT INTO RECIBO (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    Recibo->setModifySql(QStringLiteral("UPDATE RECIBO SET %1 WHERE INDICE = :OLD_INDICE").arg(atribuicoes.join(QStringLiteral(", "))));
    Recibo->setDeleteSql(QStringLiteral("DELETE FROM RECIBO WHERE INDICE = :OLD_INDICE"));
    Recibo->setRefreshSql(QStringLiteral("SELECT * FROM RECIBO WHERE INDICE = :INDICE"));
    Recibo->keyFields = QStringLiteral("INDICE");
    // The number shown while a receipt is new is only a forecast: the
    // table's trigger draws the key when the row is stored, so two
    // workstations never store one number twice.
    Recibo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_RECIBO"), 1, db::DataSet::GeneratorField::Apply::OnServer};
    Recibo->onNewRecord = [this](db::DataSet& r) { novoRecibo(r); };
    // Keeps the amount as it was before the user touches it. The total read at saving time still
    // includes it, and ValorDentroDoTotal subtracts it.
    Recibo->beforeEdit = [this](db::DataSet& r) {
        antigovalor = r.fieldByName(QStringLiteral("VALOR"))->asFloat();
    };
    // The change stamp is written once the row is in editing, because fields can be set only then.
    // The stamps of the creation (USER1, DATAUSER1, IP, VERSAO) are left alone.
    Recibo->afterEdit = [](db::DataSet& r) {
        r.fieldByName(QStringLiteral("USER2"))->setValue(controleRecibosUsuario());
        r.fieldByName(QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
        r.fieldByName(QStringLiteral("VERSAO1"))->setValue(Arquivos::VersaoSistema);
        r.fieldByName(QStringLiteral("IP1"))->setValue(Arquivos::IPEstacao);
    };
    // The check comes first, as it may abort the save. Whether the row is new must be noted now,
    // because after the post the state no longer tells, and depoisDeGravar needs it to choose the
    // key.
    Recibo->beforePost = [this](db::DataSet& r) {
        antesDeGravar(r);
        m_inserindo = r.state() == db::State::Insert;
    };
    Recibo->afterPost = [this](db::DataSet& r) { depoisDeGravar(r); };
    // A save refused after its checks leaves the row being edited: cancelling gives the account back.
    Recibo->beforeCancel = [this](db::DataSet&) { liberaConta(false); };
    // A deletion ends like a save, but it must not take the key of an earlier insertion for its
    // own row, hence the flag cleared first.
    Recibo->afterDelete = [this](db::DataSet& r) {
        m_inserindo = false;
        depoisDeGravar(r);
    };
    dsRecibo = new db::DataSource(Recibo, this);
    // Typing in a bound control does not start an edit by itself. Editing begins in the handlers,
    // which check the user's right first.
    dsRecibo->autoEdit = false;

    // Rules hung on the fields: declared before the first opening.
    db::Field* valor = Recibo->addField(QStringLiteral("VALOR"));
    valor->displayFormat = QStringLiteral("#,##0.00");
    // An amount is read with its cents, also in the edit ("116,50", never
    // "116,5"); the edit's text goes without the thousands' points, so that
    // it is read back as it is written.
    valor->onGetText = [](const db::Field& f, bool mostra) {
        if (f.isNull()) return QString();
        QLocale local;
        if (!mostra) local.setNumberOptions(QLocale::OmitGroupSeparator);
        return local.toString(f.asFloat(), 'f', 2);
    };
    // Accepts 0.01 to 99999.00, both included, and refuses 99999.01. An empty amount passes this
    // rule.
    valor->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        const double v = f.asFloat();
        if (v < 0.01 || v > 99999)
            throw db::Error(QStringLiteral("O valor deve estar entre 0,01 e 99.999,00"));
    };
    db::Field* forma = Recibo->addField(QStringLiteral("FORMAP"));
    forma->required = true;
    forma->displayLabel = QStringLiteral("Forma de Pagamento");
    forma->onValidate = [](db::Field& f) {
        if (!recibos::FormaPagamentoValida(f.asString())) {
            // The message is shown here and the abort that follows only stops the operation, so
            // the user is told once.
            ui::error(QStringLiteral("Forma de Pagamento Invalida"));
            db::abort();
        }
    };
    Recibo->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yy hh:mm");
    Recibo->addField(QStringLiteral("VENCIMENTO"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Recibo->addField(QStringLiteral("RECEBIDOEM"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Recibo->addField(QStringLiteral("EXCLUIDO"))->editMask = QStringLiteral(">L;0;_");
}

// ---------------------------------------------------------------- opening

void TControleRecibos::Abre(double numeroCPS)
{
    // The discounts rewrite the receipts and the account's lines.
    const bool livre = !controleRecibosConferido() && controleRecibosDireito(this, "ALTERAR");
    ui->BotaoDescontoVista->setEnabled(livre);
    ui->BotaoDescontoFuncionario->setEnabled(livre);
    Recibo->close();
    // A search by number may have left its own condition on this line when the window was last
    // used; the account's list needs the usual one back. The parameter is set and the dataset
    // opened only after the text is in place.
    Recibo->setSqlLine(1, controleRecibosCondicao);
    Recibo->setParam(QStringLiteral("CODIGOCPS"), controleRecibosCps("CODIGOCPS").toInt());
    codigopac = controleRecibosCps("CODIGOPAC").toInt();
    ui->w_NomePaciente->setText(controleRecibosCps("A_NOME").toString().trimmed());
    Recibo->open();
    db::Query pac;
    NaPrincipal(pac);
    pac.setSql(QStringLiteral("SELECT A_NOME, SEGURADO, A_CPF FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    pac.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    pac.open();
    // The payer's name and document come from the current receipt when it has them, else from the
    // patient's record (SEGURADO and A_CPF). An account without receipts therefore opens with the
    // patient's data, which novoRecibo then copies into the first receipt.
    const QString titular = controleRecibosTexto(Recibo, "TITULAR");
    ui->w_Titular->setText(titular.isEmpty() ? controleRecibosTexto(&pac, "SEGURADO") : titular);
    const QString documento = controleRecibosTexto(Recibo, "CPFCNPJ");
    ui->w_CpfCnpj->setText(documento.isEmpty() ? controleRecibosTexto(&pac, "A_CPF") : documento);
    // This number goes only into the CPS column of new receipts, while the list, the sums and the
    // lock use the CODIGOCPS of CPS1. The caller must therefore have CPS1 on this same account
    // before opening the window.
    NumeroCPS = numeroCPS;
    ui->cb_RemoverNome->setChecked(false);
    ui->PageControl1->setCurrentIndex(0);
    atualizaEstado();
}

bool TControleRecibos::event(QEvent* e)
{
    const bool r = QDialog::event(e);
    // A message box or preview that closes activates this window again. The first flag keeps the
    // work out while all receipts are being printed, and the second keeps it from starting again
    // inside itself when FormActivate shows a message.
    if (e->type() == QEvent::WindowActivate && !m_ativacaoSuspensa && !m_ativando) ui::runGuarded([this] { FormActivate(); });
    return r;
}

void TControleRecibos::FormActivate()
{
    if (!Recibo->active()) return;
    m_ativando = true;
    // Clears the flag on every way out, exceptions included. If it stayed set after a refused
    // save, the window would never react to an activation again.
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_ativando};
    // The first receipt is stored only by whoever may include one; anyone
    // else sees the account without receipts.
    if (Recibo->isEmpty() && Recibo->state() == db::State::Browse && controleRecibosDireito(this, "INCLUIR") &&
        Recibo->allows(db::Change::Insert)) {
        // The account is read again so that the first receipt takes its present net value. Opening
        // the dataset again may leave it on another row, so the code is kept before closing and
        // looked up afterwards. An account being edited is not touched, as closing it would drop
        // the edit.
        db::DataSet* cps1 = DadosAtendimento()->CPS1;
        if (cps1->state() == db::State::Browse) {
            const QVariant codigo = controleRecibosCps("CODIGOCPS");
            cps1->close();
            cps1->open();
            if (!codigo.isNull() && cps1->fieldByName(QStringLiteral("CODIGOCPS"))->value() != codigo)
                cps1->locate(QStringLiteral("CODIGOCPS"), {codigo});
        }
        Recibo->append();
        // append has already run novoRecibo, which fills in the row. These lines then fix the
        // amount at the whole net value and the form at cash, and the receipt is stored without a
        // question to the user.
        Recibo->fieldByName(QStringLiteral("VALOR"))->setValue(core::Arredonda(controleRecibosCps("LIQUIDO").toDouble(), 2));
        Recibo->fieldByName(QStringLiteral("FORMAP"))->setValue(QStringLiteral("1 - Dinheiro"));
        Grava();
    } else if (!controleRecibosTexto(Recibo, "CPFCNPJ").isEmpty()) {
        ui->w_CpfCnpj->setText(controleRecibosTexto(Recibo, "CPFCNPJ"));
    }
    ui->w_Importancia->setText(core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), Recibo->fieldByName(QStringLiteral("VALOR"))->asFloat()));
    // The company's heading is filled once in the life of the window. A change of company data or
    // of the CNPJ parameter shows only in a window made afterwards.
    if (!m_empresaMostrada) {
        db::Query* e = DadosEmpresa()->Empresas;
        QString linhas = controleRecibosTexto(e, "RAZAOSOCIAL");
        if (LeParametro(QStringLiteral("ImpressoSemCPNJ")) != QLatin1String("S"))
            linhas += QStringLiteral("\nCNPJ ") + controleRecibosTexto(e, "CNPJ");
        ui->Memo2->setPlainText(linhas);
        m_empresaMostrada = true;
    }
    if (ChecaAcessoPrograma(QStringLiteral("Alterar e Excluir Recibo Controlado"), 0, 0, 0, QStringLiteral("P"))) {
        const bool livre = !controleRecibosConferido();
        ui->BotaoAlterar->setEnabled(livre && controleRecibosDireito(this, "ALTERAR"));
        ui->BotaoExcluir->setEnabled(livre && controleRecibosDireito(this, "EXCLUIR"));
    }
}

// ---------------------------------------------------------------- state

void TControleRecibos::atualizaEstado()
{
    // The buttons are worked out from the dataset's state, the account's checked mark and the
    // user's rights each time a data source reports a change. A closed dataset counts as Inactive,
    // which disables saving, cancelling and printing as well as the changes.
    const db::State st = Recibo->active() ? Recibo->state() : db::State::Inactive;
    const bool navegando = st == db::State::Browse;
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    const bool livre = !controleRecibosConferido();
    const bool inclui = controleRecibosDireito(this, "INCLUIR");
    const bool altera = controleRecibosDireito(this, "ALTERAR");
    ui->BotaoIncluir->setEnabled(livre && navegando && inclui);
    ui->BotaoAlterar->setEnabled(livre && navegando && altera);
    ui->BotaoExcluir->setEnabled(livre && navegando && controleRecibosDireito(this, "EXCLUIR"));
    // What the printed receipt names, and its instalments, are changes too.
    ui->cb_RemoverNome->setEnabled(altera);
    ui->BotaoFormaPagamento->setEnabled(inclui);
    // The prints print the listed receipts: an account without any (whoever
    // may not include the first one sees it so) has nothing to print.
    const bool temRecibo = navegando && !Recibo->isEmpty();
    ui->BotaoImprimir->setEnabled(temRecibo);
    ui->BotaoImprimirTodos->setEnabled(temRecibo);
    ui->BotaoGravar->setEnabled(editando);
    ui->BotaoCancelar->setEnabled(editando);
    ui->LabelEstado->setText(st == db::State::Insert ? QStringLiteral("Incluindo...")
                             : st == db::State::Edit ? QStringLiteral("Editando...")
                             : navegando             ? QStringLiteral("Navegando...")
                                                     : QString());
    // Rows change only through the buttons: the grid edits a row already in editing.
    ui->DBGrid1->setEditable(editando);
}

void TControleRecibos::linhaMudou()
{
    // This also runs when the list closes or is empty, where there is no amount to read, so the
    // words are then cleared and the settle button hidden.
    const bool temLinha = Recibo->active() && !Recibo->isEmpty();
    ui->w_Importancia->setText(temLinha ? recibos::ValorExtensoRecibo(Recibo->fieldByName(QStringLiteral("VALOR"))->asFloat()) : QString());
    ui->BotaoPromissoria->setVisible(temLinha && controleRecibosTexto(Recibo, "FORMAP") == controleRecibosPromissoria);
}

// ---------------------------------------------------------------- rows

double TControleRecibos::somaRecibos() const
{
    // This sum takes no lock, so another station may change it right after. It serves only for the
    // amount suggested on a new receipt; the check that counts is the one antesDeGravar makes with
    // the account held.
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT CPS, SUM(VALOR) TOTAL FROM RECIBO"),
                         QStringLiteral("WHERE CPS = :CPS AND CODIGOPAC = :CODIGOPAC AND ((EXCLUIDO <> 'S') AND (EXCLUIDO <> 'B'))"),
                         QStringLiteral("GROUP BY CPS")});
    q.setParam(QStringLiteral("CPS"), controleRecibosCps("CODIGOCPS").toInt());
    q.setParam(QStringLiteral("CODIGOPAC"), controleRecibosCps("CODIGOPAC").toInt());
    q.open();
    // Here the GROUP BY makes a query without matching receipts return no row at all, so the test
    // is on an empty result and not on a null.
    return q.isEmpty() ? 0.0 : q.fieldByName(QStringLiteral("TOTAL"))->asFloat();
}

void TControleRecibos::novoRecibo(db::DataSet& r)
{
    // A new receipt has no stored amount to take out of the total. A value left from an earlier
    // edit would raise the limit by that much.
    antigovalor = 0;
    r.fieldByName(QStringLiteral("INDICE"))->setValue(qint64(ProximoCodigo(QStringLiteral("GEN_RECIBO"))));
    r.fieldByName(QStringLiteral("CODIGOPAC"))->setValue(codigopac);
    r.fieldByName(QStringLiteral("A_NOME"))->setValue(ui->w_NomePaciente->text().left(50));
    r.fieldByName(QStringLiteral("TITULAR"))->setValue(ui->w_Titular->text().left(50));
    r.fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
    r.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema);
    r.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
    // The moment of the registration, to the minute; the receipts of an
    // account are told apart and ordered by their key, not by this time.
    const QTime agora = QTime::currentTime();
    r.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(QDate::currentDate(), QTime(agora.hour(), agora.minute())));
    r.fieldByName(QStringLiteral("VENCIMENTO"))->setValue(QDate::currentDate());
    ui->w_Importancia->clear();
    r.fieldByName(QStringLiteral("USER1"))->setValue(controleRecibosUsuario());
    r.fieldByName(QStringLiteral("CPS"))->setValue(qint64(NumeroCPS));
    r.fieldByName(QStringLiteral("EXCLUIDO"))->setValue(QStringLiteral("N"));
    r.fieldByName(QStringLiteral("CPFCNPJ"))->setValue(ui->w_CpfCnpj->text().trimmed());
    const recibos::ValorNovo novo =
        recibos::ValorNovoRecibo(somaRecibos(), controleRecibosCps("LIQUIDO").toDouble(), controleRecibosCps("CODIGOPLA").toInt());
    // An account already paid in full refuses the receipt before anything is typed. The message
    // has been shown by then, so the abort only ends the inclusion.
    if (!novo.recusa.isEmpty()) {
        ui::error(novo.recusa);
        db::abort();
    }
    // Without a suggestion the amount stays empty for the user to type.
    if (!novo.valor.isNull()) r.fieldByName(QStringLiteral("VALOR"))->setValue(core::Arredonda(novo.valor.toDouble(), 2));
}

// Ends the unit antesDeGravar opened, keeping its work or giving it up. It does nothing when no
// account is held, so the error paths and the cancel event may call it without checking. The flag
// is cleared before the unit ends, so a failure there does not lead to ending it twice.
void TControleRecibos::liberaConta(bool guarda)
{
    if (!m_contaTravada) return;
    m_contaTravada = false;
    SGBD()->TransFatura->endUnit(guarda);
}

void TControleRecibos::antesDeGravar(db::DataSet& r)
{
    if (r.fieldByName(QStringLiteral("USER1"))->isNull()) r.fieldByName(QStringLiteral("USER1"))->setValue(controleRecibosUsuario());
    r.fieldByName(QStringLiteral("USER2"))->setValue(controleRecibosUsuario());
    // The document box is copied only when the user typed in it and left something there, so an
    // untouched or emptied box does not overwrite the receipt's document.
    if (ui->w_CpfCnpj->isModified() && !ui->w_CpfCnpj->text().trimmed().isEmpty())
        r.fieldByName(QStringLiteral("CPFCNPJ"))->setValue(ui->w_CpfCnpj->text().trimmed());
    // The check and the write are one unit that holds the account: two
    // stations adding receipts at once never pass its net value together.
    liberaConta(false);
    db::Transaction* tr = SGBD()->TransFatura;
    tr->beginUnit();
    m_contaTravada = true;
    // The sum must be read after the lock is held. Read before it, another station could store a
    // receipt between the two steps and both would pass the check.
    const recibos::SomaConta soma =
        recibos::SomaRecibosSobTrava(tr, controleRecibosCps("CODIGOCPS").toInt(), controleRecibosCps("CODIGOPAC").toInt());
    if (soma.emGravacao) {
        // The account is released before the message appears: the box waits for the user, and
        // holding the lock meanwhile would stop the other stations. The refusal below keeps the
        // same order.
        liberaConta(false);
        ui::error(QString::fromUtf8(recibos::ContaEmGravacao));
        db::abort();
    }
    if (!recibos::ValorDentroDoTotal(r.fieldByName(QStringLiteral("VALOR"))->asFloat(), soma.total, antigovalor,
                                     controleRecibosCps("LIQUIDO").toDouble(), controleRecibosCps("CODIGOPLA").toInt())) {
        liberaConta(false);
        ui::error(QStringLiteral("Valor total da(s) forma(s) de pagamento(s) está maior que o Total do CPS"));
        db::abort();
    }
}

// antesDeGravar leaves the account held on success, and only afterPost frees it. If the write
// itself fails, that event does not come, so the lock is given back here and the error goes on to
// the caller.
void TControleRecibos::Grava()
{
    try {
        Recibo->post();
    } catch (...) {
        liberaConta(false);
        throw;
    }
}

void TControleRecibos::depoisDeGravar(db::DataSet& r)
{
    // The unit is closed before the commit, which makes the receipt visible to the other stations
    // while the transaction stays in use.
    liberaConta(true);
    SGBD()->TransFatura->commitRetaining();
    // The row stored: the key the server drew for a new one.
    QVariant chave = m_inserindo && !r.insertedKey().isEmpty() ? r.insertedKey().constFirst() : QVariant();
    // For a changed receipt the key is the one of the current row. It has to be taken before the
    // list is closed below.
    if (chave.isNull() && r.active() && !r.isEmpty()) chave = r.fieldByName(QStringLiteral("INDICE"))->value();
    m_inserindo = false;
    // Reading again brings the values the server set and the right place in the order, which may
    // change with the form of payment. The key then finds the receipt; one just excluded is no
    // longer in the list, so it is not found.
    r.close();
    r.open();
    if (!chave.isNull()) r.locate(QStringLiteral("INDICE"), {chave});
    antigovalor = 0;
    ui->w_Importancia->setText(core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), r.active() && !r.isEmpty() ? r.fieldByName(QStringLiteral("VALOR"))->asFloat() : 0.0));
}

// ---------------------------------------------------------------- buttons

void TControleRecibos::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    Recibo->append();
    ui->w_Valor->setEnabled(true);
}

void TControleRecibos::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    // Besides the right to change, the user's own parameter DescontoParticular must be "S". It
    // defaults to "N", and then the click does nothing and shows no message.
    if (LeParametroUsuario(QStringLiteral("DescontoParticular"), QStringLiteral("N")) != QLatin1String("S")) return;
    if (!Recibo->isEmpty()) Recibo->edit();
}

void TControleRecibos::GravarClick()
{
    if (Recibo->state() != db::State::Edit && Recibo->state() != db::State::Insert) return;
    ExigeDireitoDeGravar(this, *Recibo);
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Gravar Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    // What is being typed in the edits goes in first.
    for (ui::DBEdit* e : {ui->w_Valor, ui->w_Referente, ui->w_Data})
        if (!e->commit()) db::abort();   // the field's rule has spoken
    // The payer's boxes were filled when the window opened: a row gets them
    // only when the user typed in them, so a save never writes back a value
    // read before another station's change.
    if (ui->w_Titular->isModified()) Recibo->fieldByName(QStringLiteral("TITULAR"))->setValue(ui->w_Titular->text().left(50));
    Grava();
    // The typed marks are cleared once the row is stored. Otherwise the next receipt saved would
    // take the payer typed for this one.
    if (Recibo->state() == db::State::Browse) {
        ui->w_Titular->setModified(false);
        ui->w_CpfCnpj->setModified(false);
    }
}

void TControleRecibos::CancelarClick()
{
    if (Recibo->state() == db::State::Edit || Recibo->state() == db::State::Insert) Recibo->cancel();
}

void TControleRecibos::ExcluirClick()
{
    if (!Recibo->active() || Recibo->isEmpty()) return;
    ExigeDireito(this, "EXCLUIR");
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    // The receipt is marked and not deleted: with EXCLUIDO "S" it leaves the list and the total,
    // and its reason and time stay in the row. The second page still shows it.
    Recibo->edit();
    const std::optional<QString> motivo = ui::inputBox(QStringLiteral("Informe o"), QStringLiteral("Motivo"));
    if (motivo && !motivo->trimmed().isEmpty()) {
        Recibo->fieldByName(QStringLiteral("MOTIVOEXC"))->setValue(motivo->left(600));
        Recibo->fieldByName(QStringLiteral("EXCLUSAO"))->setValue(QDateTime::currentDateTime());
        Recibo->fieldByName(QStringLiteral("EXCLUIDO"))->setValue(QStringLiteral("S"));
    }
    Grava();
    // The save has already read the list again, but with the condition in force. After a search by
    // number this brings the whole account back.
    reabreConta(controleRecibosCondicao);
}

// The list on the account's live receipts (or the condition given) again.
void TControleRecibos::reabreConta(const QString& condicao)
{
    Recibo->close();
    Recibo->setSqlLine(1, condicao);
    Recibo->setParam(QStringLiteral("CODIGOCPS"), controleRecibosCps("CODIGOCPS").toInt());
    Recibo->open();
}

void TControleRecibos::PromissoriaClick()
{
    if (!Recibo->active() || Recibo->isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    // Settling a note puts today in RECEBIDOEM and "B" in EXCLUIDO, which takes its amount out of
    // the total and makes room for the real payment. With a net value of 100 and one note of 100,
    // the next receipt is offered 100 again.
    Recibo->edit();
    Recibo->fieldByName(QStringLiteral("RECEBIDOEM"))->setValue(QDate::currentDate());
    Recibo->fieldByName(QStringLiteral("EXCLUIDO"))->setValue(QStringLiteral("B"));
    Grava();
}

void TControleRecibos::BuscaClick()
{
    // The search closes the list, so it is refused while a receipt is being edited.
    if (Recibo->state() != db::State::Browse && Recibo->state() != db::State::Inactive) return;
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Digite o Código"), QStringLiteral("Código"));
    if (!resposta || resposta->trimmed().isEmpty()) return;
    bool ok = false;
    const int indice = resposta->trimmed().toInt(&ok);
    if (!ok) {
        ui::warning(QStringLiteral("Código inválido"));
        return;
    }
    // The receipt of that number within this account only.
    Recibo->close();
    // This condition does not look at EXCLUIDO, so an excluded receipt can be found by its number.
    // It stays in force through later saves until Abre or reabreConta puts the usual one back.
    Recibo->setSqlLine(1, QStringLiteral("WHERE CPS = :CODIGOCPS and INDICE = :INDICE"));
    Recibo->setParam(QStringLiteral("CODIGOCPS"), controleRecibosCps("CODIGOCPS").toInt());
    Recibo->setParam(QStringLiteral("INDICE"), indice);
    Recibo->open();
    ui->w_NomePaciente->clear();
    ui->w_NomePaciente->setText(controleRecibosTexto(Recibo, "A_NOME"));
}

void TControleRecibos::RemoverNomeClick()
{
    ExigeDireito(this, "ALTERAR");
    // Only the boxes change here, not the row. The prints take the payer from the boxes, so the
    // ticked option leaves the name and the document off the paper, and unticking copies them back
    // from the receipt.
    if (ui->cb_RemoverNome->isChecked()) {
        ui->w_NomePaciente->clear();
        ui->w_CpfCnpj->clear();
    } else {
        ui->w_NomePaciente->setText(controleRecibosTexto(Recibo, "A_NOME"));
        ui->w_CpfCnpj->setText(controleRecibosTexto(Recibo, "CPFCNPJ"));
    }
}

void TControleRecibos::AuditoriaClick()
{
    if (!Recibo->active() || Recibo->isEmpty()) return;
    const auto t = [this](const char* c) { return controleRecibosTexto(Recibo, c); };
    MostraAuditoria(t("USER1"), t("USER2"), t("DATAUSER1"), t("DATAUSER2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
}

void TControleRecibos::DescontoClick(int tag)
{
    ExigeDireito(this, "ALTERAR");
    // Both buttons go off before the first change, since a second run would discount amounts
    // already discounted. Only Abre enables them again, and not for a checked account.
    ui->BotaoDescontoVista->setEnabled(false);
    ui->BotaoDescontoFuncionario->setEnabled(false);
    db::DataSet* cps2 = DadosConta()->CPS2;
    // Looks only at the line the account's items stand on now. With this code an eligible receipt
    // gets a fixed amount, 120 at sight or 80 for an employee; otherwise it loses 10% or 20%, so
    // 150.00 becomes 135.00 or 120.00.
    const bool consultaFixa = controleRecibosTexto(cps2, "CODIGOAMB") == QLatin1String("00010014");
    // The receipts, the account's lines and the checked mark are one change.
    for (Recibo->first(); !Recibo->eof(); Recibo->next()) {
        if (!recibos::DescontoElegivel(controleRecibosTexto(Recibo, "FORMAP"))) continue;
        // Grava closes and opens the list again, which loses the position in the loop. The key
        // brings it back to this receipt so that next() goes on from the right place.
        const QVariant chave = Recibo->fieldByName(QStringLiteral("INDICE"))->value();
        Recibo->edit();
        db::Field* v = Recibo->fieldByName(QStringLiteral("VALOR"));
        if (consultaFixa)
            v->setValue(tag == 0 ? 120.0 : 80.0);
        else
            v->setValue(core::Arredonda(v->asFloat() * (tag == 0 ? 0.9 : 0.8), 2));
        Grava();
        Recibo->locate(QStringLiteral("INDICE"), {chave});
    }
    double soma = 0;
    for (Recibo->first(); !Recibo->eof(); Recibo->next()) soma += Recibo->fieldByName(QStringLiteral("VALOR"))->asFloat();
    Recibo->first();
    // The net value from before the discount is needed here, so it must be read before
    // CalculaTotalCPS works out the account again.
    const double liquido = controleRecibosCps("LIQUIDO").toDouble();
    // The account's lines shrink in the proportion of the receipts: a net value of 200 with
    // receipts now at 180 gives 0.9, and a line of 50.00 becomes 45.00. Each line is rounded to
    // cents on its own, so their sum may differ from the receipts by some cents. A net value of 0
    // gives 1.0, which avoids the division and leaves the lines as they are.
    const double razao = liquido != 0 ? soma / liquido : 1.0;
    if (cps2->active()) {
        for (cps2->first(); !cps2->eof(); cps2->next()) {
            cps2->edit();
            db::Field* v = cps2->fieldByName(QStringLiteral("VALOR"));
            v->setValue(core::Arredonda(v->asFloat() * razao, 2));
            cps2->post();
        }
    }
    // The account's totals follow its discounted lines, and it is checked.
    Dados()->CalculaTotalCPS();
    recibos::MarcaConta(QStringLiteral("UPDATE CPS1 SET CONFERIDO = '1' WHERE CODIGOCPS = :CPS"));
    SGBD()->TransFatura->commitRetaining();
    atualizaEstado();
}

void TControleRecibos::PaginaChange()
{
    // The totals are read again at each change of page, so they show what was stored since. The
    // account comes from the current receipt, or from CPS1 when the list is empty.
    RecibosTotais->close();
    RecibosTotais->setParam(QStringLiteral("CODIGOCPS"), Recibo->active() && !Recibo->isEmpty() ? Recibo->fieldByName(QStringLiteral("CPS"))->asInteger()
                                                                                                : controleRecibosCps("CODIGOCPS").toInt());
    RecibosTotais->open();
}

// ---------------------------------------------------------------- prints

bool TControleRecibos::mostra(const report::Document& doc, bool direto, bool larguraPagina)
{
    // When set, mostraImpressao takes the place of both the printer and the preview. The result
    // then counts as printed only for a direct print, so the marks on the account follow the same
    // rule as with paper.
    if (mostraImpressao) {
        mostraImpressao(doc, direto);
        return direto;
    }
    if (direto) {
        QString erro;
        // A failed print becomes an exception, so the caller does not go on to mark the account as
        // printed.
        if (!report::print(doc, report::PrintOptions{}, &erro)) throw db::Error(erro);
        return true;
    }
    // Looking at the preview is not printing: only a print that went out from it counts.
    report::PreviewDialog previa(doc, this);
    previa.setWindowState(previa.windowState() | Qt::WindowMaximized);
    previa.setFitToWidth(larguraPagina);
    previa.exec();
    return previa.printed();
}

void TControleRecibos::imprimeLinha(bool direto, bool todos)
{
    // The marks a print leaves on the account are changes of the account:
    // whoever may only look prints the receipt and leaves the account as it is.
    const bool marca = controleRecibosDireito(this, "ALTERAR");
    if (controleRecibosTexto(Recibo, "FORMAP") != controleRecibosPromissoria) {
        TRelReciboC rel;
        rel.CpfCnpj = todos ? ui->w_CpfCnpj->text() : ui->w_CpfCnpj->text().trimmed();
        rel.Indice = Recibo->fieldByName(QStringLiteral("INDICE"))->asInteger();
        rel.wNomePaciente = controleRecibosTexto(Recibo, "A_NOME");
        // The name goes twice, as stored in the receipt and as it stands in the box, because the
        // box may have been cleared or retyped since.
        rel.NomePaciente = ui->w_NomePaciente->text();
        rel.Titular = ui->w_Titular->text();
        // Taken from the window and not worked out here, so it must already belong to the current
        // receipt. linhaMudou sees to that when ImprimirTodosClick moves from row to row.
        rel.Importancia = ui->w_Importancia->text();
        rel.Referente = controleRecibosTexto(Recibo, "REFERENTE");
        rel.SegundaVia = ui->cb_SegundaVia->isChecked();
        // The attendance is locked once its receipt went to paper, not when it was only looked at.
        if (mostra(rel.Prepara(), direto) && marca) TRelReciboC::DepoisDeImprimir();
        return;
    }
    TNotaPromissoria nota;
    nota.wNomePaciente = controleRecibosTexto(Recibo, "A_NOME");
    nota.Val = core::Arredonda(Recibo->fieldByName(QStringLiteral("VALOR"))->asFloat(), 2);
    nota.W_EMITENTE = ui->w_NomePaciente->text();
    nota.Data = Recibo->fieldByName(QStringLiteral("DATA"))->asDateTime();
    nota.w_CPF = recibos::FormataCpfNota(controleRecibosTexto(Recibo, "CPFCNPJ"));
    nota.Titular = ui->w_Titular->text();
    nota.w_CPS = controleRecibosCps("CODIGOCPS").toString();
    mostra(nota.Prepara(), direto, true);
    // The account's situation changes only when a single note is printed by someone who may change
    // the account; printing all receipts leaves it alone.
    if (todos || !marca) return;
    recibos::MarcaConta(QStringLiteral("UPDATE CPS1 SET A_SITUACAO = '2' WHERE CODIGOCPS = :CPS"));
}

void TControleRecibos::ImprimirClick()
{
    if (!Recibo->active() || Recibo->isEmpty()) return;
    try {
        imprimeLinha(ui->cb_Direto->isChecked(), false);
    } catch (const db::Abort&) {
        throw;
    } catch (const std::exception&) {
        ui::error(QStringLiteral("Erro ao Imprimir"));
    }
}

void TControleRecibos::ImprimirTodosClick()
{
    if (!Recibo->active() || Recibo->isEmpty()) return;
    // Each preview that closes activates this window again, and FormActivate would then work on
    // the dataset in the middle of the loop. The guard object below lifts the suspension even if
    // the loop ends by an exception.
    m_ativacaoSuspensa = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_ativacaoSuspensa};
    for (Recibo->first(); !Recibo->eof(); Recibo->next()) {
        // The kind is read before the attempt so that the message can name the document that
        // failed. A failure is told and the loop goes on to the next receipt.
        const bool nota = controleRecibosTexto(Recibo, "FORMAP") == controleRecibosPromissoria;
        try {
            imprimeLinha(ui->cb_DiretoTodos->isChecked(), true);
        } catch (const std::exception&) {
            ui::error(nota ? QStringLiteral("Erro ao Imprimir Nota Promissoria") : QStringLiteral("Erro ao Imprimir Recibo"));
        }
    }
    Recibo->first();
}

// ---------------------------------------------------------------- opener

namespace billing_reports {

// When set, this function shows the window in place of the modal exec, and whether the opener
// waits for the window to close is then up to it.
std::function<void(TControleRecibos*)> exibeControleRecibos;

void AbreControleRecibos(QWidget* dono, double numeroCPS)
{
    // An owner keeps one window that later openings use again, so whatever depends on the account
    // must be reset in Abre and not in the constructor. Without an owner each call makes a new
    // window.
    auto* janela = dono ? dono->findChild<TControleRecibos*>(QStringLiteral("ControleRecibos")) : nullptr;
    if (!janela) janela = new TControleRecibos(dono);
    // The account is loaded before the window appears, because appearing activates it and
    // FormActivate may store the first receipt on whatever is loaded by then.
    janela->Abre(numeroCPS);
    if (exibeControleRecibos)
        exibeControleRecibos(janela);
    else
        janela->exec();
}

}  // namespace billing_reports
