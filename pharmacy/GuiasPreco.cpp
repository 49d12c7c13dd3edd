#include "pharmacy/GuiasPreco.h"

#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QTimer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>
#include <optional>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ConsultaBrasIndice.h"
#include "ui_Simpro.h"

namespace {

// The filter line (index 2) of the Simpro list at start: the items whose
// code begins with "0" are left out until the first search.
const char* const kGuiasSimproInicio = "WHERE DESCRICAO >= ' ' and (not cd_simpro like '0%')";

// A whole number as the keyboard gave it (blanks around it ignored); the
// conversion's own message otherwise.
bool guiasInteiro(const QString& texto, qint64& valor)
{
    bool ok = false;
    valor = texto.trimmed().toLongLong(&ok);
    if (!ok) ui::showMessage(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return ok;
}

// Keeps an edit in capitals as the user types, the cursor where it was.
void guiasMaiusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        const QString m = t.toUpper();
        if (m == t) return;
        const int cursor = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(cursor);
    });
}

void guiasCores(QWidget* painel, ui::DBGrid* grade)
{
    LigaPintaLinhasGrade(*grade);
    if (TDados* d = Dados()) {
        grade->setTitleColor(d->CorDBGridTit);
        if (painel) {
            // The title colour, its texts white as on every title panel:
            // dark text on it could hardly be read.
            painel->setAutoFillBackground(true);
            ui::paintTitle(painel, d->CorTitulo);
        }
    }
}

}  // namespace

// ---- Simpro

TSimpro::TSimpro(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TSimpro>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Simpro"));
    // The page noted in an item is a change: the window answers to a program
    // of its own, whose change right the dataset asks for.
    setProperty("programa", QStringLiteral("Itens do Simpro"));
    w_Nome = m_ui->w_Nome;
    bbPesqCodigo = m_ui->bbPesqCodigo;
    DBGrid1 = m_ui->DBGrid1;

    TSGBD* s = SGBD();
    Simpro = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Simpro->setObjectName(QStringLiteral("Simpro"));
    Simpro->setSql(QStringList{QStringLiteral("select * "), QStringLiteral("from SIMPRO"), QLatin1String(kGuiasSimproInicio),
                               QStringLiteral("ORDER BY DESCRICAO"), QStringLiteral("ASC")});
    Simpro->keyFields = QStringLiteral("CD_SIMPRO");
    // Only the page is written; the rest of the row is the guide's own.
    Simpro->setModifySql(QStringLiteral("update SIMPRO\nset\n  PAGINA = :PAGINA\nwhere\n  CD_SIMPRO = :OLD_CD_SIMPRO"));
    Simpro->beforeInsert = [](db::DataSet&) { db::abort(); };
    Simpro->beforeDelete = [](db::DataSet&) { db::abort(); };
    Simpro->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Simpro->beforePost = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    // A noted page is kept at once: the shared transaction may be rolled
    // back by another window before anything else commits it.
    Simpro->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    Simpro->addCalculatedField(QStringLiteral("codigoSimpro"), db::FieldType::String, 20);
    // The two fields found again only when the columns are bound anew.
    Simpro->onCalcFields = [lidoEm = quint64(0), cd = static_cast<db::Field*>(nullptr),
                            codigoSimpro = static_cast<db::Field*>(nullptr)](db::Query& q) mutable {
        if (!cd || lidoEm != q.fieldsVersion()) {
            cd = q.fieldByName(QStringLiteral("CD_SIMPRO"));
            codigoSimpro = q.fieldByName(QStringLiteral("codigoSimpro"));
            lidoEm = q.fieldsVersion();
        }
        // Worked out for every row read: the code is looked at in place.
        const QString lido = cd->asString();
        const QStringView codigo = QStringView(lido).trimmed();
        // Plain digits, the guide's usual code, are read here; a sign or any
        // other text goes the general way.
        bool ok = !codigo.isEmpty() && codigo.size() <= 18;
        qint64 n = 0;
        for (qsizetype i = 0; ok && i < codigo.size(); ++i) {
            const char16_t ch = codigo[i].unicode();
            ok = ch >= u'0' && ch <= u'9';
            n = n * 10 + (ch - u'0');
        }
        if (!ok) n = codigo.toLongLong(&ok);
        codigoSimpro->setValue(ok ? core::PreencheZerosInteiro(n, 10) : codigo.toString());
    };
    for (const char* c : {"PC_FR_FAB", "PC_FR_VEND"}) Simpro->addField(QLatin1String(c))->displayFormat = QStringLiteral("#,##0.00");
    Simpro->addField(QStringLiteral("VIGENCIA"))->displayFormat = QStringLiteral("dd/MM/yyyy");

    m_fonte = new db::DataSource(Simpro, this);
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({{QStringLiteral("codigoSimpro"), QStringLiteral("Cod. Simpro"), 90},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380},
                         {QStringLiteral("FABRICA"), QStringLiteral("Fabricante"), 90},
                         {QStringLiteral("PC_FR_FAB"), QStringLiteral("Preço"), 80},
                         {QStringLiteral("TP_EMBAL"), QStringLiteral("Embalagem"), 75},
                         {QStringLiteral("TP_FRACAO"), QStringLiteral("Fração"), 60},
                         {QStringLiteral("TUSS"), QStringLiteral("Cod. TUSS"), 85},
                         {QStringLiteral("ANVISA"), QStringLiteral("Anvisa"), 95},
                         {QStringLiteral("VIGENCIA"), QStringLiteral("Vigência"), 80},
                         {QStringLiteral("CD_MERCACAO"), QStringLiteral("Versão"), 55},
                         {QStringLiteral("PAGINA"), QStringLiteral("Página"), 60}});
    DBGrid1->setEditable(true);
    for (const char* c : {"codigoSimpro", "DESCRICAO", "FABRICA", "PC_FR_FAB", "TP_EMBAL", "TP_FRACAO", "TUSS", "ANVISA", "VIGENCIA",
                          "CD_MERCACAO"})
        DBGrid1->setFieldReadOnly(QLatin1String(c), true);
    guiasCores(nullptr, DBGrid1);

    m_digitacao = new busca::Digitacao(this, 100, false, [this] { return w_Nome->text(); }, [this] { Busca(); });
    connect(w_Nome, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    connect(bbPesqCodigo, &QPushButton::clicked, this, ui::guarded([this] { bbPesqCodigoClick(); }));
}

TSimpro::~TSimpro() = default;

bool TSimpro::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible()) ui::runGuarded([this] { ativa(); });
    return QWidget::event(e);
}

void TSimpro::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] { ativa(); });
}

void TSimpro::hideEvent(QHideEvent* e)
{
    m_digitacao->para();
    QWidget::hideEvent(e);
}

// The list with the search in force, the counter and flag reset.
void TSimpro::ativa()
{
    m_digitacao->inicia();
    w_Nome->setFocus();
    if (!Simpro->active() && SGBD() && SGBD()->Fatura) reabre();
}

void TSimpro::reabre() { busca::reabre(*Simpro, *m_fonte); }

void TSimpro::Busca()
{
    m_digitacao->feita();
    try {
        const QString texto = busca::semBrancosAoFim(w_Nome->text());
        Simpro->checkBrowseMode();
        const bool padrao = texto.startsWith(u'%');
        Simpro->setSqlLine(2, padrao ? QStringLiteral("WHERE Upper(DESCRICAO) like upper(CAST(:BUSCA AS VARCHAR(200)))")
                                     : QStringLiteral("WHERE DESCRICAO >= upper(CAST(:BUSCA AS VARCHAR(200)))"));
        // From a name on, the names' index gives the first screen at once; a
        // pattern reads every item anyway, and its few matches are sorted
        // after (walking the index in order would fetch every item by it).
        Simpro->setSqlLine(3, padrao ? QStringLiteral("ORDER BY DESCRICAO || ''") : QStringLiteral("ORDER BY DESCRICAO"));
        Simpro->setParam(QStringLiteral("BUSCA"), texto);
        reabre();
    } catch (...) {
        ui::handleException(std::current_exception());
    }
    Q_EMIT buscaFeita();
}

void TSimpro::bbPesqCodigoClick()
{
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Informe o Código"), QStringLiteral("Código"));
    if (!resposta || resposta->isEmpty()) return;
    qint64 codigo = 0;
    if (!guiasInteiro(*resposta, codigo)) return;
    Simpro->checkBrowseMode();
    // A code of the guide that is not a number is never equal to one (the
    // cast alone would fail the whole search on it).
    Simpro->setSqlLine(2, QStringLiteral("WHERE CASE WHEN TRIM(CD_SIMPRO) SIMILAR TO '[0-9]{1,18}' "
                                         "THEN CAST(TRIM(CD_SIMPRO) AS BIGINT) END = :CODIGO"));
    // The few items of a code are sorted once read.
    Simpro->setSqlLine(3, QStringLiteral("ORDER BY DESCRICAO || ''"));
    Simpro->setParam(QStringLiteral("CODIGO"), codigo);
    reabre();
    if (!Simpro->isEmpty()) return;
    Simpro->setSqlLine(2, QStringLiteral("WHERE TUSS = CAST(:CODIGO AS VARCHAR(100))"));
    Simpro->setParam(QStringLiteral("CODIGO"), *resposta);
    reabre();
    if (!Simpro->isEmpty()) return;
    ui::warning(QStringLiteral("Código não encontrado."));
    Simpro->setSqlLine(2, QStringLiteral("where DESCRICAO >= ' '"));
    Simpro->setSqlLine(3, QStringLiteral("ORDER BY DESCRICAO"));
    reabre();
}

// ---- Brasíndice

TConsultaBrasIndice::TConsultaBrasIndice(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TConsultaBrasIndice>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaBrasIndice"));
    w_Nome = m_ui->w_Nome;
    Edit1 = m_ui->Edit1;
    Edit2 = m_ui->Edit2;
    DbGrid1 = m_ui->DbGrid1;

    TSGBD* s = SGBD();
    BrasIndice = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    BrasIndice->setObjectName(QStringLiteral("BrasIndice"));
    BrasIndice->setSql(QStringList{QStringLiteral("SELECT * FROM BRASINDICE"), QStringLiteral("WHERE (1 = 1)"),
                                   QStringLiteral("ORDER BY ITEM"), QStringLiteral("ASC")});
    for (const char* c : {"PRECO", "PRECO_FRACAO"}) BrasIndice->addField(QLatin1String(c))->displayFormat = QStringLiteral("#,##0.00");
    m_fonte = new db::DataSource(BrasIndice, this);
    DbGrid1->setDataSource(m_fonte);
    DbGrid1->setColumns({{QStringLiteral("ITEM"), QStringLiteral("Item"), 250},
                         {QStringLiteral("APRESENTACAO"), QStringLiteral("Apresentação"), 250},
                         {QStringLiteral("LABORATORIO"), QStringLiteral("Laboratório"), 160},
                         {QStringLiteral("QTDE_FRACIONAMENTO"), QStringLiteral("Qtde. Fracionamento"), 85},
                         {QStringLiteral("PRECO"), QStringLiteral("R$"), 75},
                         {QStringLiteral("PRECO_FRACAO"), QStringLiteral("R$ Frac."), 75},
                         {QStringLiteral("PMC_PFB"), QStringLiteral("PMC/PFB"), 60},
                         {QStringLiteral("EDICAO"), QStringLiteral("Edição"), 70},
                         {QStringLiteral("TISS"), QStringLiteral("TISS"), 85},
                         {QStringLiteral("TUSS"), QStringLiteral("TUSS"), 85}});
    DbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    guiasCores(m_ui->PanelTopo, DbGrid1);

    // Any edit holding anything (blanks too) makes a search: blanks alone list every item.
    m_digitacao = new busca::Digitacao(this, 100, false,
                                       [this] {
                                           return w_Nome->text().isEmpty() && Edit1->text().isEmpty() && Edit2->text().isEmpty()
                                                      ? QString()
                                                      : QStringLiteral("*");
                                       },
                                       [this] { Busca(); });
    for (QLineEdit* e : {w_Nome, Edit1, Edit2}) {
        guiasMaiusculas(e);
        connect(e, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    }
}

TConsultaBrasIndice::~TConsultaBrasIndice() = default;

bool TConsultaBrasIndice::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible()) ui::runGuarded([this] { ativa(); });
    return QWidget::event(e);
}

void TConsultaBrasIndice::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] { ativa(); });
}

void TConsultaBrasIndice::hideEvent(QHideEvent* e)
{
    m_digitacao->para();
    QWidget::hideEvent(e);
}

// The list with the filter of the last search (or every item at first).
void TConsultaBrasIndice::ativa()
{
    m_digitacao->inicia();
    w_Nome->setFocus();
    if (!BrasIndice->active() && SGBD() && SGBD()->Fatura) busca::reabre(*BrasIndice, *m_fonte);
}

void TConsultaBrasIndice::Busca()
{
    m_digitacao->feita();
    try {
        const QString item = busca::semBrancosAoFim(w_Nome->text());
        const QString apresentacao = busca::semBrancosAoFim(Edit1->text());
        const QString numero = Edit2->text().trimmed();
        qint64 tuss = 0;
        if (!numero.isEmpty() && !guiasInteiro(Edit2->text(), tuss)) {
            Q_EMIT buscaFeita();
            return;
        }
        QString filtro = QStringLiteral("where (1=1) ");
        BrasIndice->clearParams();
        if (!item.trimmed().isEmpty()) {
            filtro += QStringLiteral(" and (UPPER(ITEM) >= CAST(:ITEM AS VARCHAR(200)))");
            BrasIndice->setParam(QStringLiteral("ITEM"), item);
        }
        if (!apresentacao.trimmed().isEmpty()) {
            filtro += QStringLiteral(" and (UPPER(APRESENTACAO) >= CAST(:APRESENTACAO AS VARCHAR(200)))");
            BrasIndice->setParam(QStringLiteral("APRESENTACAO"), apresentacao);
        }
        if (!numero.isEmpty()) {
            filtro += QStringLiteral(" and ((TUSS = CAST(:TUSS AS VARCHAR(30))) or (TISS = CAST(:TISS AS VARCHAR(30))))");
            BrasIndice->setParam(QStringLiteral("TUSS"), core::PreencheZerosInteiro(tuss, 8));
            BrasIndice->setParam(QStringLiteral("TISS"), core::PreencheZerosInteiro(tuss, 10));
        }
        BrasIndice->setSqlLine(1, filtro);
        busca::reabre(*BrasIndice, *m_fonte);
    } catch (...) {
        ui::handleException(std::current_exception());
    }
    Q_EMIT buscaFeita();
}
