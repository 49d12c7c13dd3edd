/*
 * Lists the stock issues of a period and lets the receiver sign for one by double-clicking it. The
 * filter rewrites one line of the list's SQL and reopens it, and the items query follows the
 * selected issue through its master source. A double click checks the listed row, asks for a
 * signature, and has recebimento::assina write it with a conditional update; the transaction is
 * then committed and the list read again. User names come from another database connection and are
 * cached in m_nomes until the window is next shown.
 */
#include "pharmacy/ReceberSaidas.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ReceberSaidas.h"

namespace {

// The program whose change right signs a receipt.
const char* const kRecebimentoPrograma = "Registrar Recebimentos";

const char* const kRecebimentoJaAssinada =
    "Saida já foi assinada digitalmente. impossível modificar,\nTecle F12 e Veja quem assinou digitalmente";
const char* const kRecebimentoNaoConcluida = "Atenção antes de assinar é necessário que a farmácia conclua a digitação";

// Lines of the list: the WHERE line (3) is written by the filter.
const int kRecebimentoLinhaWhere = 3;

// A QLabel does not fill its background by default, so the palette colour shows only with
// auto-fill on. Without the shared data object the label keeps its ordinary look.
void recebimentoTitulo(QLabel* rotulo)
{
    TDados* d = Dados();
    if (!d) return;
    rotulo->setAutoFillBackground(true);
    QPalette p = rotulo->palette();
    p.setColor(QPalette::Window, d->CorTitulo);
    p.setColor(QPalette::WindowText, Qt::white);
    rotulo->setPalette(p);
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
}

}  // namespace

namespace recebimento {

// Adds only what is known about the signature. With a name and a time the last line reads
// "Assinada por X em" and the time; with one of them, just that part. With neither, as after a
// lock conflict, the fixed text is returned alone.
QString jaAssinada(const QString& quem, const QDateTime& quando)
{
    QString texto = QString::fromUtf8(kRecebimentoJaAssinada);
    if (quem.isEmpty() && !quando.isValid()) return texto;
    texto += QStringLiteral("\nAssinada");
    if (!quem.isEmpty()) texto += QStringLiteral(" por ") + quem;
    if (quando.isValid()) texto += QStringLiteral(" em ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    return texto + QLatin1Char('.');
}

// The conditions sit inside the UPDATE, so the check and the write are a single statement and a
// signature already stored is not overwritten. An issue with ASSINATURA1 null or 0 and IMPRESSO
// 'S' changes one row and gives Assinada. Nothing is committed here: the caller must do it for the
// signature to last.
Assinatura assina(db::Database& estoque, db::Transaction& tr, qint64 saida, int usuario, const QDateTime& momento, int* assinante,
                  QDateTime* quando)
{
    // Cleared first so that results without a known signer, including the lock conflict below,
    // hand back 0 and an invalid time rather than the caller's old values.
    if (assinante) *assinante = 0;
    if (quando) *quando = QDateTime();
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("UPDATE SAIDA1 SET ASSINATURA1 = :U, DATA3 = :M "
                            "WHERE CODSAIDA = :S AND COALESCE(ASSINATURA1, 0) = 0 AND IMPRESSO = 'S'"));
    q.setParam(QStringLiteral("U"), usuario);
    q.setParam(QStringLiteral("M"), momento);
    q.setParam(QStringLiteral("S"), saida);
    try {
        q.execSQL();
    } catch (const db::Error& e) {
        // Another station is still writing its signature on the row after
        // the wait: who it is is not stored yet.
        if (db::isLockConflict(e)) return Assinatura::JaAssinada;
        throw;
    }
    if (q.rowsAffected() > 0) return Assinatura::Assinada;
    // No row was changed, so the issue is read to find out why. A missing row gives NaoEncontrada,
    // and a signer other than 0 gives JaAssinada with who and when. What is left is an existing,
    // unsigned issue, so the condition that failed was IMPRESSO, and the answer is NaoConcluida.
    db::Query r(&estoque, &tr);
    r.setSql(QStringLiteral("SELECT COALESCE(ASSINATURA1, 0), IMPRESSO, DATA3 FROM SAIDA1 WHERE CODSAIDA = :S"));
    r.setParam(QStringLiteral("S"), saida);
    r.open();
    if (r.isEmpty()) return Assinatura::NaoEncontrada;
    if (r.field(0)->asInteger() != 0) {
        if (assinante) *assinante = r.field(0)->asInteger();
        if (quando) *quando = r.field(2)->asDateTime();
        return Assinatura::JaAssinada;
    }
    return Assinatura::NaoConcluida;
}

}  // namespace recebimento

TReceberSaidas::TReceberSaidas(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TReceberSaidas>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ReceberSaidas"));
    // Anyone may list; signing is a change of the receipt program.
    setProperty("programa", QString::fromLatin1(kRecebimentoPrograma));
    w_DataFiltro = m_ui->w_DataFiltro;
    w_DataFiltro1 = m_ui->w_DataFiltro1;
    w_CentrodeCustos = m_ui->w_CentrodeCustos;
    CheckBox10 = m_ui->CheckBox10;
    CheckBox1 = m_ui->CheckBox1;
    wfiltrosaida = m_ui->wfiltrosaida;
    BitBtn1 = m_ui->BitBtn1;
    GridSaidas = m_ui->GridSaidas;
    GridProdutos = m_ui->GridProdutos;
    recebimentoTitulo(m_ui->TituloSaidas);
    recebimentoTitulo(m_ui->TituloItens);

    TSGBD* s = SGBD();
    db::Database* estoque = s ? s->Almoxa : nullptr;
    db::Transaction* trEstoque = s ? s->TransAlmoxa : nullptr;
    ListaSaidas = new db::Query(estoque, trEstoque, this);
    ListaSaidas->setObjectName(QStringLiteral("ListaSaidas"));
    ListaSaidas->setSql(QStringList{
        QStringLiteral("SELECT S1.CODSAIDA, S1.PEDIDO,  S1.DATA, S1.HORA, S1.DATA3, S1.ASSINATURA1, S1.CODIGOINT, S1.IMPRESSO, "
                       "S1.CCUSTO, CCusto.A_NOME, S1.CODIGO, S1.TIPOSAIDA"),
        QStringLiteral("FROM SAIDA1 S1"), QStringLiteral("INNER JOIN  CCusto ON (CCusto.CCUSTO=S1.CCUSTO)"),
        QStringLiteral("WHERE (1=0)"), QStringLiteral("ORDER BY S1.CODSAIDA DESC")});
    // The two names are calculated instead of joined because USUARIOS is read through the Fatura
    // connection, while this query runs on Almoxa. onCalcFields below fills both from the user
    // codes in the row.
    ListaSaidas->addCalculatedField(QStringLiteral("NOMEPEDIU"), db::FieldType::String, 60);
    ListaSaidas->addCalculatedField(QStringLiteral("NOMERECEBEU"), db::FieldType::String, 60);
    ListaSaidas->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    ListaSaidas->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    ListaSaidas->addField(QStringLiteral("DATA3"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    ListaSaidas->onCalcFields = [this](db::Query& q) {
        q.fieldByName(QStringLiteral("NOMERECEBEU"))->setValue(nomeUsuario(q.fieldByName(QStringLiteral("ASSINATURA1"))->asInteger()));
        q.fieldByName(QStringLiteral("NOMEPEDIU"))->setValue(nomeUsuario(q.fieldByName(QStringLiteral("CODIGO"))->asInteger()));
    };
    m_fonteSaidas = new db::DataSource(ListaSaidas, this);

    Saida2 = new db::Query(estoque, trEstoque, this);
    Saida2->setObjectName(QStringLiteral("Saida2"));
    // :CODSAIDA has the name of a column of the issues list, which is how the master source
    // supplies it from the selected row. The left joins keep an item in the list even when its
    // product or unit is not registered.
    Saida2->setSql(QStringList{
        QStringLiteral("SELECT Saida2.SEQUENCIA, Saida2.CODSAIDA, CAST(Saida2.CODIGOMM AS DOUBLE PRECISION) AS CODIGOMM, "
                       "Produtos.A_NOME, Medidas.NOME, Saida2.QUANTIDADE, Saida2.LOTE, Saida2.VALIDADE"),
        QStringLiteral("FROM SAIDA2 Saida2"), QStringLiteral("LEFT JOIN PRODUTOS Produtos ON (Produtos.NUMERO = Saida2.CODIGOMM)"),
        QStringLiteral("LEFT JOIN MEDIDAS Medidas ON (Medidas.UNIDADE = Produtos.COD_EMBALAGEM)"),
        QStringLiteral("LEFT JOIN CLASSES Classes ON (Classes.CLASSE = Produtos.TIPO)"),
        // The few items of the issue sorted once they are read: walking the
        // key's index in order would pass every item of every issue.
        QStringLiteral("WHERE Saida2.CODSAIDA = :CODSAIDA"), QStringLiteral("ORDER BY Saida2.SEQUENCIA + 0 "), QStringLiteral("ASC")});
    Saida2->setMasterSource(m_fonteSaidas);
    Saida2->addField(QStringLiteral("CODIGOMM"))->displayFormat = QStringLiteral("0");
    Saida2->addField(QStringLiteral("VALIDADE"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    m_fonteItens = new db::DataSource(Saida2, this);

    GridSaidas->setDataSource(m_fonteSaidas);
    GridSaidas->setColumns({{QStringLiteral("IMPRESSO"), QStringLiteral("Ok"), 30},
                            {QStringLiteral("CODSAIDA"), QStringLiteral("Saida"), 70},
                            {QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), 70},
                            {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                            {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                            {QStringLiteral("NOMEPEDIU"), QStringLiteral("Quem dispensou"), 200},
                            {QStringLiteral("CODIGOINT"), QStringLiteral("Prontuário"), 80},
                            {QStringLiteral("CCUSTO"), QStringLiteral("CC"), 45},
                            {QStringLiteral("A_NOME"), QStringLiteral("Descrição do C.C."), 220},
                            {QStringLiteral("NOMERECEBEU"), QStringLiteral("Quem Recebeu"), 200},
                            {QStringLiteral("DATA3"), QStringLiteral("Recebeu em"), 115}});
    GridSaidas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridSaidas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LigaPintaLinhasGrade(*GridSaidas);
    GridProdutos->setDataSource(m_fonteItens);
    GridProdutos->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Codigo"), 70},
                              {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Item"), 420},
                              {QStringLiteral("NOME"), QStringLiteral("Unidade"), 90},
                              {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 70},
                              {QStringLiteral("LOTE"), QStringLiteral("Lote"), 110},
                              {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 85}});
    GridProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The items in pale blue and white from the first, the selection in the system's colours.
    GridProdutos->onDrawColumnCell = [g = GridProdutos](QPainter* painter, const QStyleOptionViewItem& opcao, int linha, db::Field*) {
        // The shared row option is the starting point, and only cells neither selected nor focused
        // get a new background: row 0 pale blue, row 1 white, and so on. The test uses the state
        // the grid passed in, not the one in the copy.
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*g, opcao, linha);
        if (!(opcao.state & (QStyle::State_Selected | QStyle::State_HasFocus)))
            o.backgroundBrush = linha % 2 == 0 ? QColor(216, 230, 250) : QColor(Qt::white);
        const QWidget* w = o.widget ? o.widget : g;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
        return true;
    };
    if (TDados* d = Dados()) {
        GridSaidas->setTitleColor(d->CorDBGridTit);
        GridProdutos->setTitleColor(d->CorDBGridTit);
    }

    // Kept in a member so that another function can stand in for the dialog. It answers with the
    // code of the user who signed; 0, also given when the session has no dialog set, means nobody
    // did.
    assinatura = [](int proposto) { return Sessao().ConfirmaAssinatura ? Sessao().ConfirmaAssinatura(proposto) : 0; };

    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(CheckBox10, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox10Click(); }));
    connect(GridSaidas, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { GridSaidasDblClick(); }));
    w_CentrodeCustos->installEventFilter(this);

    // FormCreate: today's period, the cost centres; the list waits for "&Filtrar".
    w_DataFiltro->setDate(QDate::currentDate());
    w_DataFiltro1->setDate(QDate::currentDate());
    // clicked comes from the user's action and not from the initial state, so the combo is matched
    // to the check box by hand here.
    w_CentrodeCustos->setEnabled(!CheckBox10->isChecked());
    ui::runGuarded([this] { abreCentros(); });
}

TReceberSaidas::~TReceberSaidas() = default;

void TReceberSaidas::abreCentros()
{
    TSGBD* s = SGBD();
    if (!s || !s->Almoxa) return;
    // The NULL test in the query is needed because in SQL a null ATIVO compared with 'N' is
    // neither true nor false, and the row would be dropped.
    db::Query q(s->Almoxa, s->TransAlmoxa);
    // A cost centre never marked is active.
    q.setSql(QStringList{QStringLiteral("SELECT CCUSTO, A_NOME"), QStringLiteral("FROM CCUSTO"),
                         QStringLiteral("WHERE (ATIVO IS NULL OR ATIVO<>'N')"), QStringLiteral("ORDER BY CCUSTO"),
                         QStringLiteral("ASC")});
    q.open();
    w_CentrodeCustos->clear();
    // The name is the visible text and the code goes along as item data. BitBtn1Click filters by
    // the text.
    for (; !q.eof(); q.next()) w_CentrodeCustos->addItem(q.field(1)->asString().trimmed(), q.field(0)->asInteger());
    // Adding the first item to an empty combo selects it. Without this reset the first centre
    // would limit the list although nobody had chosen it.
    w_CentrodeCustos->setCurrentIndex(-1);
}

// Each listed row asks for two names, so answers are cached by code. A code not found is cached as
// an empty name too, which avoids repeating a query that finds nothing. Code 0 stands for no user
// and gives an empty name without reaching the database.
QString TReceberSaidas::nomeUsuario(int codigo)
{
    if (codigo == 0) return QString();
    auto it = m_nomes.constFind(codigo);
    if (it != m_nomes.constEnd()) return *it;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :C"));
    q.setParam(QStringLiteral("C"), codigo);
    q.open();
    const QString nome = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    m_nomes.insert(codigo, nome);
    return nome;
}

// Checked means all cost centres. The centre chosen before stays in the disabled combo, but
// BitBtn1Click ignores it while the box is checked.
void TReceberSaidas::CheckBox10Click()
{
    const bool todos = CheckBox10->isChecked();
    w_CentrodeCustos->setEnabled(!todos);
    if (!todos) w_CentrodeCustos->setFocus();
}

void TReceberSaidas::BitBtn1Click()
{
    // The number is checked before the list is touched, so an entry like "12a" shows the error and
    // leaves the rows on screen. An empty box means no condition on the number.
    const QString numero = wfiltrosaida->text().trimmed();
    qint64 saida = 0;
    if (!numero.isEmpty()) {
        bool ok = false;
        saida = numero.toLongLong(&ok);
        if (!ok) {
            ui::error(QStringLiteral("'%1' não é um valor inteiro válido").arg(wfiltrosaida->text()));
            wfiltrosaida->setFocus();
            return;
        }
    }
    // The list keeps its columns: its grid hears of the rows once they are read.
    {
        const db::ControlsHeld retidos(*ListaSaidas);
        // Both dates are included. Every further condition is joined with AND, so a typed number
        // is looked for only within the period and the three issue types: issue 500 from outside
        // the dates is not found.
        QString where = QStringLiteral("WHERE (S1.TIPOSAIDA='1' OR S1.TIPOSAIDA='5' OR S1.TIPOSAIDA='8') AND "
                                       " (S1.DATA>=:DE  AND S1.DATA<=:ATE)");
        ListaSaidas->close();
        // The optional conditions differ from one run to the next. Clearing drops a SAIDA or
        // CCNOME left from the previous filter, which the new WHERE may not mention.
        ListaSaidas->clearParams();
        ListaSaidas->setParam(QStringLiteral("DE"), w_DataFiltro->date());
        ListaSaidas->setParam(QStringLiteral("ATE"), w_DataFiltro1->date());
        if (!numero.isEmpty()) {
            where += QStringLiteral(" AND S1.CODSAIDA = :SAIDA");
            ListaSaidas->setParam(QStringLiteral("SAIDA"), saida);
        }
        if (!CheckBox10->isChecked() && w_CentrodeCustos->currentIndex() >= 0) {
            // The centre by its name, as the list shows it.
            where += QStringLiteral(" AND CCusto.A_NOME=CAST(:CCNOME AS VARCHAR(300)) ");
            ListaSaidas->setParam(QStringLiteral("CCNOME"), w_CentrodeCustos->currentText().trimmed());
        }
        // Unsigned: no signer, or the 0 an unsigned issue may hold (it can be signed).
        if (CheckBox1->isChecked()) where += QStringLiteral(" AND (S1.ASSINATURA1 IS NULL OR S1.ASSINATURA1 = 0)");
        ListaSaidas->setSqlLine(kRecebimentoLinhaWhere, where);
        ListaSaidas->open();
    }
    // Opened after the first list, when there is a master row to take CODSAIDA from. Later filters
    // find it already open and leave it to follow the master source.
    if (!Saida2->active()) Saida2->open();
}

void TReceberSaidas::showEvent(QShowEvent* e)
{
    // The names are read again each time the window comes up.
    m_nomes.clear();
    QWidget::showEvent(e);
}

bool TReceberSaidas::eventFilter(QObject* alvo, QEvent* e)
{
    // Ctrl+Del empties the cost centre.
    if (alvo == w_CentrodeCustos && e->type() == QEvent::KeyPress) {
        // Returning true keeps the key from reaching the combo. The list does not change yet: with
        // no centre selected, the next filter simply leaves that condition out.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            w_CentrodeCustos->setCurrentIndex(-1);
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}

// Signs the selected issue. The first checks use the row as listed, so the signature dialog is not
// opened for an issue already known to be unfinished or signed. assina then repeats them on the
// stored row, since the list may be old by the time the dialog closes.
void TReceberSaidas::GridSaidasDblClick()
{
    if (!ListaSaidas->active() || ListaSaidas->isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    // Copied out now because the refresh below closes the list, and the number is still needed to
    // find the row again and for the last message.
    const qint64 saida = ListaSaidas->fieldByName(QStringLiteral("CODSAIDA"))->value().toLongLong();
    if (ListaSaidas->fieldByName(QStringLiteral("IMPRESSO"))->asString().trimmed() != QLatin1String("S")) {
        ui::warning(QString::fromUtf8(kRecebimentoNaoConcluida));
        return;
    }
    if (const int quem = ListaSaidas->fieldByName(QStringLiteral("ASSINATURA1"))->asInteger(); quem != 0) {
        ui::error(recebimento::jaAssinada(nomeUsuario(quem), ListaSaidas->fieldByName(QStringLiteral("DATA3"))->asDateTime()));
        return;
    }
    TSGBD* s = SGBD();
    // Whoever placed the order is proposed to the dialog.
    int proposto = 0;
    {
        // The block ends the query before the signature dialog opens. An issue whose order is not
        // in PV1 leaves the proposal at 0.
        db::Query pv1(s->Almoxa, s->TransAlmoxa);
        pv1.setSql(QStringList{QStringLiteral("SELECT CODIGO FROM PV1"), QStringLiteral("WHERE NUMERO = :N"),
                               QStringLiteral("ORDER BY NUMERO"), QStringLiteral("ASC")});
        pv1.setParam(QStringLiteral("N"), ListaSaidas->fieldByName(QStringLiteral("PEDIDO"))->value().toLongLong());
        pv1.open();
        if (!pv1.isEmpty()) proposto = pv1.field(0)->asInteger();
    }
    const int assinou = assinatura ? assinatura(proposto) : 0;
    // Zero or less means no one signed, and the issue is left untouched.
    if (assinou <= 0) return;
    // Another station may have signed it since the list was read: the row
    // as it stands decides, and the signature is kept at once.
    int assinante = 0;
    QDateTime quando;
    const recebimento::Assinatura r =
        recebimento::assina(*s->Almoxa, *s->TransAlmoxa, saida, assinou, QDateTime::currentDateTime(), &assinante, &quando);
    // Runs for every result that assina returns, and before the refresh, so the list is read with
    // the transaction's work already kept.
    s->TransAlmoxa->commitRetaining();
    BitBtn1Click();
    // With the unsigned-only box checked, an issue just signed has left the list, and there is no
    // row to return to.
    ListaSaidas->locate(QStringLiteral("CODSAIDA"), {saida});
    // The messages wait until the list has been refreshed, so the user reads them beside the
    // current rows. A successful signature shows no message. After a lock conflict assinante is 0,
    // nomeUsuario gives an empty name, and the text says only that the issue is already signed.
    if (r == recebimento::Assinatura::JaAssinada) ui::error(recebimento::jaAssinada(nomeUsuario(assinante), quando));
    else if (r == recebimento::Assinatura::NaoConcluida) ui::warning(QString::fromUtf8(kRecebimentoNaoConcluida));
    else if (r == recebimento::Assinatura::NaoEncontrada) ui::warning(QStringLiteral("Saida %1 não encontrada.").arg(saida));
}
