#include "lookups/ConsultaFor.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <exception>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaFor.h"

namespace {

QPointer<TConsultaFor> consultaForInstancia;

}  // namespace

TConsultaFor* ConsultaFor()
{
    if (!consultaForInstancia) consultaForInstancia = new TConsultaFor(QApplication::activeWindow());
    return consultaForInstancia;
}

TConsultaFor::TConsultaFor(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaFor>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaFor"));
    Label3 = m_ui->Label3;
    w_Busca = m_ui->w_Busca;
    w_filtro = m_ui->w_filtro;
    w_filtroNome = m_ui->w_filtroNome;
    w_filtroCGC = m_ui->w_filtroCGC;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));

    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setSql({QStringLiteral("SELECT FIRST 200 C.FORNECEDOR, C.NOME, C.CGC, C.CPF, C.CIDADE, C.UF FROM CADASTRO C"),
                    QStringLiteral("WHERE UPPER(C.NOME) LIKE :BUSCA ESCAPE '\\'"),
                    QStringLiteral("AND ((C.ATIVO IS NULL) OR (C.ATIVO <> 'N'))"), QStringLiteral("ORDER BY C.NOME")});
    m_fonte = new db::DataSource(Query1, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("FORNECEDOR"), QStringLiteral("Código"), 60},
                         ui::GridColumn{QStringLiteral("NOME"), QStringLiteral("Nome"), 280},
                         ui::GridColumn{QStringLiteral("CGC"), QStringLiteral("CNPJ"), 120},
                         ui::GridColumn{QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                         ui::GridColumn{QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 120},
                         ui::GridColumn{QStringLiteral("UF"), QStringLiteral("UF"), 30}});
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);

    connect(w_Busca, &QLineEdit::textChanged, this, ui::guarded([this] { Busca(); }));
    for (QRadioButton* r : {w_filtroNome, w_filtroCGC})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) ui::runGuarded([this] { Busca(); });
        });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
}

TConsultaFor::~TConsultaFor() = default;

void TConsultaFor::primeiroFiltro() { w_filtroNome->setChecked(true); }

void TConsultaFor::Busca()
{
    TSGBD* s = SGBD();
    const QString texto = w_Busca->text().trimmed().toUpper();
    // The typed text is a bound value: by name from its beginning, by tax
    // number its digits anywhere in the number.
    QString linha;
    QString busca;
    if (w_filtroCGC->isChecked()) {
        QString digitos;
        for (const QChar c : texto)
            if (c.isDigit()) digitos += c;
        linha = QStringLiteral("WHERE (C.CGC LIKE :BUSCA ESCAPE '\\' OR C.CPF LIKE :BUSCA ESCAPE '\\')");
        busca = QStringLiteral("%") + db::escapeLike(digitos) + QStringLiteral("%");
    } else {
        linha = QStringLiteral("WHERE UPPER(C.NOME) LIKE :BUSCA ESCAPE '\\'");
        busca = db::escapeLike(texto) + QStringLiteral("%");
    }
    Query1->disableControls();
    try {
        Query1->close();
        Query1->setDatabase(s ? s->Almoxa : nullptr);
        Query1->setTransaction(s ? s->TransAlmoxa : nullptr);
        Query1->setSqlLine(1, linha);
        Query1->setParam(QStringLiteral("BUSCA"), busca);
        Query1->open();
    } catch (...) {
        Query1->enableControls();
        m_fonte->emitLayoutChanged();
        throw;
    }
    Query1->enableControls();
    m_fonte->emitLayoutChanged();
}

int TConsultaFor::ShowFornecedor()
{
    m_fornecedor = 0;
    m_cgc.clear();
    Busca();
    w_Busca->setFocus();
    return exec();
}

void TConsultaFor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The letter typed in the caller begins the search: typing goes on after it.
    QTimer::singleShot(0, w_Busca, [this] {
        w_Busca->deselect();
        w_Busca->end(false);
    });
}

void TConsultaFor::done(int r)
{
    m_fornecedor = 0;
    m_cgc.clear();
    if (r == 1 && Query1->active() && !Query1->isEmpty()) {
        m_fornecedor = Query1->fieldByName(QStringLiteral("FORNECEDOR"))->asInteger();
        m_cgc = Query1->fieldByName(QStringLiteral("CGC"))->asString();
    }
    Query1->close();
    QDialog::done(r);
}
