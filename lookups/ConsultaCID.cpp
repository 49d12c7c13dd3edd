/*
 * Lets the user pick a CID-10 code from four tabs with a query apiece: the general list, a
 * professional's favourites, the codes tied to the current procedure and the protocols tied to the
 * selected code. ShowCid10 loads the general list and shows the dialog; showing it starts a
 * repeating timer, and typing marks a search as pending until the timer finds a quiet spell.
 * Entering one of the other tabs reloads its query. The queries stay open on closing, so CID10 can
 * be read afterwards, while the same tab is still selected.
 */
#include "lookups/ConsultaCID.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>

#include "data/Arquivos.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosProntuario.h"
#include "data/U_SGBD.h"
#include "platform/db/Like.h"
#include "platform/ui/UpperCaseValidator.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ConsultaCID.h"

namespace {

// 100 ms ticks; the search runs after more than 10 quiet ticks.
constexpr int kConsultaCIDIntervalo = 100;
constexpr int kConsultaCIDTiques = 10;

QString consultaCIDSemBrancosAoFim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// The text anywhere; the user's % and _ are literal.
QString consultaCIDContem(const QString& texto)
{
    // "DOR" gives %DOR%. escapeLike and the ESCAPE clause in Busca have to agree on the escape
    // character.
    return QStringLiteral("%") + db::escapeLike(texto) + QStringLiteral("%");
}

// Called again before the lists are loaded, so a connection that did not exist when the dialog was
// built is picked up later.
void consultaCIDBanco(db::Query* q)
{
    TSGBD* s = SGBD();
    q->setDatabase(s ? s->Fatura : nullptr);
    q->setTransaction(s ? s->TransFatura : nullptr);
}

db::DataSource* consultaCIDFonte(db::Query* q, ui::DBGrid* g, QObject* dono,
                                 const QList<ui::GridColumn>& colunas)
{
    auto* f = new db::DataSource(q, dono);
    f->autoEdit = false;
    g->setDataSource(f);
    g->setColumns(colunas);
    return f;
}

}  // namespace

TConsultaCID::TConsultaCID(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaCID>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaCID"));
    w_Busca = m_ui->w_Busca;
    PageControl1 = m_ui->PageControl1;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid3 = m_ui->DBGrid3;
    DBGrid4 = m_ui->DBGrid4;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BotaoFavorito = m_ui->BotaoFavorito;
    BotaoFavorito->setText(QStringLiteral("Adiciona o CID ao\nmeus Favoritos"));
    // The search field's light yellow.
    ui::paintEditField(w_Busca);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kConsultaCIDIntervalo);
    CID = new db::Query(this);
    CID->setObjectName(QStringLiteral("CID"));
    CIDProf = new db::Query(this);
    CIDProf->setObjectName(QStringLiteral("CIDProf"));
    // The empty line at index 3 is where abreFavoritos writes the WHERE, so lines must not be
    // added or removed before it. The text shown is DESCRICAO, or DESCR where that is null.
    CIDProf->setSql({QStringLiteral("SELECT CidProf.INDICE, CidProf.A_MEDICOS, CidProf.CID10, "
                                    "COALESCE(CID.DESCRICAO, CID.DESCR) AS DESCR"),
                     QStringLiteral("FROM CidProf"), QStringLiteral("LEFT JOIN CID Cid ON ( CID.CID10 = CidProf.CID10 )"),
                     QString(), QStringLiteral("ORDER BY CID.DESCR"), QStringLiteral("ASC")});
    CidProc = new db::Query(this);
    CidProc->setObjectName(QStringLiteral("CidProc"));
    CidProc->setSql({QStringLiteral("SELECT C.CID10, C.CODIGOAMB, C.TABELA, Cid.DESCR"), QStringLiteral("FROM CIDPROC C"),
                     QStringLiteral("INNER JOIN CID Cid ON (Cid.CID10=c.CID10)"),
                     QStringLiteral("WHERE C.CODIGOAMB = :CODIGOAMB AND C.TABELA = :TABELA"),
                     QStringLiteral("ORDER BY CID.DESCR")});
    Protocolos = new db::Query(this);
    Protocolos->setObjectName(QStringLiteral("Protocolos"));
    // DISTINCT covers the three selected columns together, not TITULO alone, and folds the repeats
    // that the join to CIDPROT2 can produce. ORDER BY 2,1 sorts by CID and then by title.
    Protocolos->setSql({QStringLiteral("SELECT DISTINCT(TITULO), CIDPROTAMARRA.CID,  CIDPROTAMARRA.protocolo FROM CIDPROTAMARRA"),
                        QStringLiteral("LEFT JOIN CIDPROT1 ON CIDPROTAMARRA.PROTOCOLO = CIDPROT1.INDICE"),
                        QStringLiteral("LEFT JOIN CIDPROT2 ON CIDPROTAMARRA.PROTOCOLO = CIDPROT2.codCIDPROT1"),
                        QStringLiteral("WHERE CIDPROTAMARRA.CID = :CID"), QStringLiteral("ORDER BY 2,1")});
    for (db::Query* q : {CID, CIDProf, CidProc, Protocolos}) consultaCIDBanco(q);

    consultaCIDFonte(CID, DBGrid1, this,
                     {{QStringLiteral("CID10"), QStringLiteral("CID"), 60},
                      {QStringLiteral("DESCR"), QStringLiteral("Descrição CID-10"), 330},
                      {QStringLiteral("SEXO"), QStringLiteral("Sexo"), 80},
                      {QStringLiteral("TRATAMENTO"), QStringLiteral("Observação"), 200}});
    consultaCIDFonte(CIDProf, DBGrid2, this,
                     {{QStringLiteral("CID10"), QStringLiteral("Cid"), 60},
                      {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 400}});
    consultaCIDFonte(CidProc, DBGrid4, this,
                     {{QStringLiteral("CID10"), QStringLiteral("CID"), 60},
                      {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 400}});
    consultaCIDFonte(Protocolos, DBGrid3, this,
                     {{QStringLiteral("CID"), QStringLiteral("Cid"), 60},
                      {QStringLiteral("TITULO"), QStringLiteral("Protocolo"), 400}});
    if (TDados* d = Dados(); d && d->CorDBGridTit.isValid())
        for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4}) g->setTitleColor(d->CorDBGridTit);
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid())
        for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4}) g->setOddRowColor(d->CorDBGrid);
    // Chosen before currentChanged is connected, so mudouAba does not run during construction.
    PageControl1->setCurrentIndex(0);

    connect(Timer1, &QTimer::timeout, this, ui::guarded([this] { tique(); }));
    connect(w_Busca, &QLineEdit::textChanged, this, [this] {
        m_tiques = 0;
        m_pendente = true;
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Escolheu); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Abandonou); });
    connect(BotaoFavorito, &QPushButton::clicked, this, ui::guarded([this] { BotaoFavoritoClick(); }));
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3})
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { done(Escolheu); });
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] {
        // CID100 is filled on this path and emptied at each showing; choosing with BitBtn1 leaves
        // it empty, and the code is then read through CID10.
        CID100 = campoAtual(CidProc, "CID10");
        done(Escolheu);
    });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int aba) { ui::runGuarded([&] { mudouAba(aba); }); });
    w_Busca->installEventFilter(this);
    if (TDados* d = Dados(); d && DadosProntuario()->Cid10 && !DadosProntuario()->Cid10->active()) ui::runGuarded([] { DadosProntuario()->Cid10->open(); });
}

TConsultaCID::~TConsultaCID() = default;

// Gives an empty text for a null or closed query, no rows or an unknown field, so callers need no
// checks of their own. Trimming removes the padding of fixed-width columns.
QString TConsultaCID::campoAtual(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QString::fromLatin1(nome));
    return f ? f->asString().trimmed() : QString();
}

// Restores the opening list, since an earlier search leaves its LIKE line in the query. FROM
// shares a line with the CASE, which keeps the WHERE at index 2, where Busca replaces it.
// RESTRSEXO '1' reads Masculino, '3' Feminino, and other values or null Ambos.
void TConsultaCID::preparaLista()
{
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    CID->close();
    CID->clearParams();
    consultaCIDBanco(CID);
    CID->setSql({QStringLiteral("SELECT FIRST 200 CID10, DESCR, RESTRSEXO, tratamento,"),
                 QStringLiteral("CASE RESTRSEXO WHEN '1' THEN 'Masculino' WHEN '3' THEN 'Feminino' ELSE 'Ambos' END AS SEXO "
                                "FROM CID"),
                 QStringLiteral("WHERE DESCR >= ' ' "), QStringLiteral("ORDER BY DESCR"), QStringLiteral("ASC")});
    CID->open();
}

int TConsultaCID::ShowCid10()
{
    preparaLista();
    return exec();
}

void TConsultaCID::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CID100.clear();
    w_Busca->setFocus();
    if (!TeclaInicial.isEmpty()) {
        w_Busca->setText(TeclaInicial);
        w_Busca->end(false);
    } else {
        w_Busca->clear();
    }
    // The caller's letter alone does not search.
    m_tiques = 0;
    // Has to follow setText and clear above, whose textChanged signal sets m_pendente.
    m_pendente = false;
    Timer1->start();
}

// Ticks 1 to 10 after a change do nothing; the 11th, about 1.1 seconds after the last key, runs
// Busca. That clears m_pendente, so later ticks do not repeat the search. Blank text does not
// search, so emptying the box leaves the list as it was.
void TConsultaCID::tique()
{
    ++m_tiques;
    if (m_tiques > kConsultaCIDTiques && m_pendente && !w_Busca->text().trimmed().isEmpty()) Busca();
}

// Lists one professional's favourites from the first description at or after desde, where the
// general list matches text anywhere. The filter uses DESCR of the joined CID row, so a favourite
// without such a row is not listed. A usuario that is not a number is bound as 0.
void TConsultaCID::abreFavoritos(const QString& desde)
{
    CIDProf->close();
    consultaCIDBanco(CIDProf);
    CIDProf->setSqlLine(3, QStringLiteral("WHERE (CidProf.A_MEDICOS = :USUARIO) AND (Cid.DESCR >= :BUSCA)"));
    CIDProf->setParam(QStringLiteral("USUARIO"), usuario.trimmed().toInt());
    CIDProf->setParam(QStringLiteral("BUSCA"), desde);
    CIDProf->open();
}

void TConsultaCID::Busca()
{
    // Both are reset before the query runs, so a search that fails is reported once and not tried
    // again on later ticks.
    m_tiques = 0;
    m_pendente = false;
    const QString texto = consultaCIDSemBrancosAoFim(w_Busca->text());
    try {
        if (PageControl1->currentIndex() == 0) {
            CID->disableControls();
            CID->close();
            // Descriptions holding the text anywhere; codes are not matched.
            CID->setSqlLine(2, QStringLiteral("WHERE UPPER(DESCR) LIKE UPPER(CAST(:BUSCA AS VARCHAR(120))) ESCAPE '\\'"));
            CID->setParam(QStringLiteral("BUSCA"), consultaCIDContem(texto.toUpper()));
            CID->open();
            CID->enableControls();
        } else {
            abreFavoritos(texto);
        }
    } catch (...) {
        CID->enableControls();
        ui::handleException(std::current_exception());
    }
    Q_EMIT buscaFeita();
}

void TConsultaCID::mudouAba(int aba)
{
    switch (aba) {
    case 2: {
        TDados* d = Dados();
        CidProc->close();
        consultaCIDBanco(CidProc);
        // The values come from the current rows of shared datasets, as they stand when the tab is
        // entered. Without a TABHON value TABELA is bound as null, and since nothing equals null
        // in SQL the list comes out empty.
        CidProc->setParam(QStringLiteral("CODIGOAMB"), campoAtual(d ? DadosConta()->CPS2 : nullptr, "CODIGOAMB"));
        const QString tabela = campoAtual(d ? DadosConvenios()->Convenio : nullptr, "TABHON");
        CidProc->setParam(QStringLiteral("TABELA"), tabela.isEmpty() ? QVariant() : QVariant(tabela.toInt()));
        CidProc->open();
        break;
    }
    case 1:
        abreFavoritos(consultaCIDSemBrancosAoFim(w_Busca->text()));
        BotaoFavorito->setVisible(false);
        break;
    case 3:
        Protocolos->close();
        consultaCIDBanco(Protocolos);
        // Follows the row selected in the general list, so the code is picked on tab 0 before
        // coming here.
        Protocolos->setParam(QStringLiteral("CID"), campoAtual(CID, "CID10"));
        Protocolos->open();
        break;
    case 0:
        CIDProf->close();
        BotaoFavorito->setVisible(true);
        break;
    default: break;
    }
}

// Answers for the tab now selected. On the protocol tab it also stores the row's number in
// protocolo, so a caller must call CID10 before reading that field; without a number protocolo
// keeps its earlier value.
QString TConsultaCID::CID10()
{
    switch (PageControl1->currentIndex()) {
    case 0: return campoAtual(CID, "CID10");
    case 1: return campoAtual(CIDProf, "CID10");
    case 2: return campoAtual(CidProc, "CID10");
    case 3: {
        const QString p = campoAtual(Protocolos, "PROTOCOLO");
        if (!p.isEmpty()) protocolo = p.toInt();
        return campoAtual(Protocolos, "CID");
    }
    default: return {};
    }
}

void TConsultaCID::setCID10(const QString& codigo)
{
    db::Query* q = PageControl1->currentIndex() == 0 ? CID : CIDProf;
    if (q->active()) q->locate(QStringLiteral("CID10"), {codigo});
}

// Returns false for a blank or unknown code, while database errors are thrown to the caller. The
// code is normalised first, so " m54 " is checked and stored as M54.
bool TConsultaCID::adicionaFavorito(const QString& codigo)
{
    const QString cid = codigo.trimmed().toUpper();
    if (cid.isEmpty()) return false;
    TSGBD* s = SGBD();
    db::Query existe(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
    existe.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID10"));
    existe.setParam(QStringLiteral("CID10"), cid);
    existe.open();
    if (existe.isEmpty()) {
        ui::error(QStringLiteral("Cid-10 não cadastrado."));
        return false;
    }
    existe.close();
    db::Query insere(s->Fatura, s->TransFatura);
    insere.setSql(QStringLiteral("INSERT INTO CIDPROF (A_MEDICOS, CID10) VALUES (:A_MEDICOS, :CID10)"));
    insere.setParam(QStringLiteral("A_MEDICOS"), usuario.trimmed().toInt());
    insere.setParam(QStringLiteral("CID10"), cid);
    insere.execSQL();
    // A retaining commit saves the row without closing the lists open in the same transaction.
    s->TransFatura->commitRetaining();
    if (CIDProf->active()) {
        CIDProf->close();
        CIDProf->open();
        CIDProf->locate(QStringLiteral("CID10"), {cid});
    }
    return true;
}

void TConsultaCID::BotaoFavoritoClick()
{
    // A failed addition is dropped without a message.
    if (PageControl1->currentIndex() != 0) return;
    const QString cid = campoAtual(CID, "CID10");
    if (cid.isEmpty()) return;
    try {
        adicionaFavorito(cid);
    } catch (...) {
        os::logSwallowed("TConsultaCID::BotaoFavoritoClick");
    }
}

bool TConsultaCID::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && CID->active()) {
            // Both keys move the general list, whichever tab is in front. Writing the description
            // into the box counts as typing, so a search for it follows after the quiet time.
            ui::runGuarded([&] {
                k->key() == Qt::Key_Down ? CID->next() : CID->prior();
                if (!CID->isEmpty()) w_Busca->setText(CID->fieldByName(QStringLiteral("DESCR"))->asString());
            });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The timer stops first, so that no search moves the row before the caller reads it. TeclaInicial
// serves one showing, and preparaLista sets a new validator for the next.
void TConsultaCID::done(int r)
{
    Timer1->stop();
    w_Busca->setValidator(nullptr);
    TeclaInicial.clear();
    QDialog::done(r);
}

// The dialog belongs to the window active when it is created. If that window is destroyed the
// pointer turns null and the next call builds a new dialog, without the values set in the old one;
// until then they persist between uses.
TConsultaCID* ConsultaCID()
{
    static QPointer<TConsultaCID> instancia;
    if (!instancia) instancia = new TConsultaCID(QApplication::activeWindow());
    return instancia;
}
