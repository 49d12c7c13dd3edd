#include "integrations/Cad_Servicos.h"

#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/U_SGBD.h"
#include "integrations/FrImportExcel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

TCad_Servicos::TCad_Servicos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cad_Servicos"));
    setWindowTitle(QStringLiteral("Tabela de Serviços"));
    setProperty("programa", QStringLiteral("Tabela de Serviços"));
    TSGBD& s = *SGBD();
    TabelaHon = new db::Query(s.Fatura, s.TransFatura, this);
    TabelaHon->setObjectName(QStringLiteral("TabelaHon"));
    TabelaHon->setSql(QStringLiteral("SELECT NUMERO, DESCRICAO FROM TABELAHON "
                                     "WHERE DESATIVATAB IS NULL OR DESATIVATAB <> 'N' ORDER BY DESCRICAO"));
    Servicos = new db::Query(s.Fatura, s.TransFatura, this);
    Servicos->setObjectName(QStringLiteral("Servicos"));
    Servicos->setSql(QStringList{QStringLiteral("SELECT CODIGOSERV, A_CODAMB, A_NOME, CH, CO, CHB, A_FILME, A_PORTE, ATIVO"),
                                 QStringLiteral("FROM SERVICOS"), QStringLiteral("WHERE TABELA = :TABELA"),
                                 QStringLiteral("ORDER BY GRUPOSUS, A_CODAMB")});
    DataSource1 = new db::DataSource(Servicos, this);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela"), this));
    w_Tabela = new QComboBox(this);
    w_Tabela->setObjectName(QStringLiteral("w_Tabela"));
    w_Tabela->setMinimumWidth(320);
    topo->addWidget(w_Tabela);
    topo->addStretch();
    raiz->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabServicos = new QWidget(PageControl1);
    TabServicos->setObjectName(QStringLiteral("TabServicos"));
    GradeServicos = new ui::DBGrid(TabServicos);
    GradeServicos->setObjectName(QStringLiteral("GradeServicos"));
    GradeServicos->setDataSource(DataSource1);
    GradeServicos->setColumns({{QStringLiteral("A_CODAMB"), QStringLiteral("Código"), 90},
                               {QStringLiteral("A_NOME"), QStringLiteral("Procedimento"), 420},
                               {QStringLiteral("CH"), QStringLiteral("CH"), 70},
                               {QStringLiteral("CO"), QStringLiteral("CO"), 70},
                               {QStringLiteral("CHB"), QStringLiteral("CHB"), 60},
                               {QStringLiteral("A_FILME"), QStringLiteral("Filme"), 70},
                               {QStringLiteral("A_PORTE"), QStringLiteral("Porte"), 70},
                               {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 50}});
    (new QVBoxLayout(TabServicos))->addWidget(GradeServicos);
    PageControl1->addTab(TabServicos, QStringLiteral("Serviços"));
    TabImportar = new QWidget(PageControl1);
    TabImportar->setObjectName(QStringLiteral("TabImportar"));
    FrImportExcel = new TFrImportExcel(TabImportar);
    FrImportExcel->tabelaAtual = [this] { return tabelaAtual(); };
    (new QVBoxLayout(TabImportar))->addWidget(FrImportExcel);
    PageControl1->addTab(TabImportar, QStringLiteral("Importar Excel"));
    raiz->addWidget(PageControl1, 1);

    TabelaHon->open();
    for (TabelaHon->first(); !TabelaHon->eof(); TabelaHon->next())
        w_Tabela->addItem(QStringLiteral("%1 - %2").arg(TabelaHon->fieldByName(QLatin1String("NUMERO"))->asInteger())
                              .arg(TabelaHon->fieldByName(QLatin1String("DESCRICAO"))->asString()),
                          TabelaHon->fieldByName(QLatin1String("NUMERO"))->asInteger());
    connect(w_Tabela, &QComboBox::currentIndexChanged, this, ui::guarded([this] {
                if (w_Tabela->currentIndex() >= 0) mostraTabela(w_Tabela->currentData().toInt());
            }));
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    if (w_Tabela->count() > 0) mostraTabela(w_Tabela->itemData(0).toInt());
}

TCad_Servicos::~TCad_Servicos() = default;

QVariant TCad_Servicos::tabelaAtual() const
{
    return w_Tabela->currentIndex() >= 0 ? w_Tabela->currentData() : QVariant();
}

void TCad_Servicos::mostraTabela(int numero)
{
    const int i = w_Tabela->findData(numero);
    if (i >= 0 && i != w_Tabela->currentIndex()) {
        w_Tabela->setCurrentIndex(i);  // comes back here through the signal
        return;
    }
    Servicos->close();
    Servicos->setParam(QStringLiteral("TABELA"), numero);
    Servicos->open();
}

void TCad_Servicos::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabImportar) {
        FrImportExcel->x_Linhas->setText(QStringLiteral("5000"));
        FrImportExcel->SpeedButton4Click();
    } else if (PageControl1->currentWidget() == TabServicos && tabelaAtual().isValid()) {
        // What an import added shows at once.
        mostraTabela(tabelaAtual().toInt());
    }
}
