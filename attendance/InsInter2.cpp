#include "attendance/InsInter2.h"

#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_InsInter2.h"

TInsInter2::TInsInter2(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::InsInter2>())
{
    m_ui->setupUi(this);
    w_Tratamento = m_ui->w_Tratamento;
    lbNomeTratamento = m_ui->lbNomeTratamento;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    w_Tratamento->setDataSource(Dados()->xInter2);
    w_Tratamento->setDataField(QStringLiteral("TRATAMENTO"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn2Click(); }); });
    connect(w_Tratamento, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { MostraNome(); }); });
}

TInsInter2::~TInsInter2() = default;

void TInsInter2::MostraNome()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT NOME FROM TRATAMENTO WHERE TRATAMENTO = :TRATAMENTO"));
    q.setParam(QStringLiteral("TRATAMENTO"), w_Tratamento->text().trimmed().toInt());
    q.open();
    lbNomeTratamento->setText(q.isEmpty() ? QString() : q.field(0)->asString());
}

void TInsInter2::BitBtn1Click()
{
    w_Tratamento->commit();
    db::DataSet* partes = Dados()->Inter2;
    if (partes->state() == db::State::Insert || partes->state() == db::State::Edit) partes->post();
    close();
}

void TInsInter2::BitBtn2Click()
{
    db::DataSet* partes = Dados()->Inter2;
    if (partes->state() == db::State::Insert || partes->state() == db::State::Edit) partes->cancel();
    close();
}
