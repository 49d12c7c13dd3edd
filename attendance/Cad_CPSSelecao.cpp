// Whose attendance the window shows: the basic data of the patient (F5), the
// patient a registration made meanwhile hands back, the attendances chosen
// in the lists of the patient's attendances, of the requested exams and of
// the day's reception, that reception list with its risk colours, and the
// header as the insurer of the attendance shown wants it.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "patients/xPacDados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPS.h"

namespace {

// The colour of a risk classification letter in the reception list.
QColor cadCpsSelecaoCorRisco(const QString& gravidade)
{
    if (gravidade == QLatin1String("O")) return Qt::red;
    if (gravidade == QLatin1String("L")) return QColor(255, 128, 64);
    if (gravidade == QLatin1String("A")) return Qt::yellow;
    if (gravidade == QLatin1String("Z")) return Qt::blue;
    if (gravidade == QLatin1String("E")) return Qt::green;
    if (gravidade == QLatin1String("B")) return Qt::white;
    return QColor(192, 192, 192);
}

// The attendance code of the current row of a list; 0 without one.
qlonglong cadCpsSelecaoCodigo(db::Query* lista)
{
    if (!lista || !lista->active() || lista->isEmpty()) return 0;
    return static_cast<qlonglong>(regra::num(lista, "CODIGOCPS"));
}

}  // namespace

void TCad_CPS::ligaSelecao()
{
    const auto guardado = [this](void (TCad_CPS::*fn)()) { return [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); }; };
    connect(m_ui->SB6, &QPushButton::clicked, this, guardado(&TCad_CPS::SB6Click));
    // The basic data need a patient in the field.
    connect(m_ui->w_Paciente, &QLineEdit::textChanged, this,
            [this](const QString& texto) { m_ui->SB6->setEnabled(!texto.trimmed().isEmpty()); });
    m_ui->SB6->setEnabled(!m_ui->w_Paciente->text().trimmed().isEmpty());
    connect(m_ui->GridTodosCPS, &QAbstractItemView::doubleClicked, this, guardado(&TCad_CPS::GridTodosCPSDblClick));
    connect(m_ui->DBGrid4, &QAbstractItemView::doubleClicked, this, guardado(&TCad_CPS::DBGrid4DblClick));
    connect(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, guardado(&TCad_CPS::DBGrid1DblClick));
    m_ui->CheckBox3->setChecked(false);
    m_ui->CheckBox10->setChecked(true);
    connect(m_ui->CheckBox3, &QCheckBox::clicked, this, guardado(&TCad_CPS::CheckBox3Click));
    connect(m_ui->CheckBox10, &QCheckBox::clicked, this, guardado(&TCad_CPS::CheckBox3Click));
    // The risk column filled with its colour, text and background alike; the
    // other cells in the rows' alternating colours.
    m_ui->DBGrid1->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* campo) {
        if (!campo || campo->fieldName().compare(QLatin1String("GRAVIDADE"), Qt::CaseInsensitive) != 0)
            return PintaLinhasGrade(*m_ui->DBGrid1, p, opt, linha);
        const QColor cor = cadCpsSelecaoCorRisco(m_ui->DBGrid1->valueAt(linha, QStringLiteral("GRAVIDADE")).toString().trimmed());
        p->fillRect(opt.rect, cor);
        return true;
    };
}

// ---------------------------------------------------------------- patient

void TCad_CPS::SB6Click()
{
    const QString codigo = m_ui->w_Paciente->text().trimmed();
    bool numero = false;
    const qlonglong paciente = codigo.toLongLong(&numero);
    if (!numero || paciente <= 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{
        QStringLiteral("SELECT p.a_nome, p.apelido, p.segurado, p.identidade, p.matricula, p.nasc, p.endereco, p.CODIGOPAC, p.bairro, "
                       "P.TELEFONE, P.CELULAR, p.cidade, p.uf, c.a_nome as convenio, p.GAVETA, p.GAVETA1, p.PLANO, p.NUMERO, "
                       "p.COMPLEMENTO, p.EMAIL, p.MAE"),
        QStringLiteral("FROM PACIENTE p INNER JOIN Convenio C ON (c.convenio=p.convenio)"), QStringLiteral("WHERE p.codigopac = :CODIGOPAC")});
    q.setParam(QStringLiteral("CODIGOPAC"), paciente);
    q.open();
    Dados()->FixaPaciente(QString::number(paciente));
    TPacDados* dados = PacDados(this);
    dados->FichaPac->show();
    dados->LimpaCampos();
    dados->w_VemdaOnde->setText(QStringLiteral("Cad_CPS"));
    const auto tx = [&q](const char* nome) { return regra::tx(&q, nome).trimmed(); };
    const auto poe = [](QLabel* rotulo, const QString& valor) {
        if (!valor.isEmpty()) rotulo->setText(valor);
    };
    if (!q.isEmpty()) {
        poe(dados->NomePaciente, tx("APELIDO").isEmpty() ? tx("A_NOME") : tx("APELIDO"));
        poe(dados->Titular, tx("SEGURADO"));
        poe(dados->Matricula, tx("MATRICULA"));
        const QDate nascimento = regra::data(&q, "NASC").date();
        if (nascimento.isValid()) {
            poe(dados->Nasc, nascimento.toString(QStringLiteral("dd/MM/yyyy")));
            poe(dados->wIdade, core::IdadeExtenso(nascimento, regra::data(cps1(), "A_DATAFAT").date()));
        }
        poe(dados->Convenio, tx("CONVENIO"));
        if (!tx("ENDERECO").isEmpty())
            poe(dados->Endereco, tx("ENDERECO") + QStringLiteral(", ") + tx("NUMERO") + QStringLiteral(", ") + tx("COMPLEMENTO") + tx("BAIRRO"));
        poe(dados->w_Plano, tx("PLANO"));
        poe(dados->w_maeinfo, tx("MAE"));
        poe(dados->w_p1, tx("GAVETA"));
        poe(dados->w_P2, tx("GAVETA1"));
        poe(dados->w_CodigoPacVV, tx("CODIGOPAC"));
        if (!tx("CIDADE").isEmpty()) poe(dados->CidadeUF, tx("CIDADE") + QStringLiteral("/") + tx("UF"));
    }
    if (Gravacao.exibeModal)
        Gravacao.exibeModal(*dados);
    else
        dados->exec();
}

void TCad_CPS::PacienteDoCadastro()
{
    db::DataSet* c = cps1();
    if (navegando() || !c->active()) return;
    const QString atual = cps("CODIGOPAC");
    if (!atual.isEmpty() && atual != QLatin1String("0")) return;
    if (focusWidget() != m_ui->w_Paciente) return;
    if (Arquivos::RetornoRegistroPaciente != QLatin1String("Gravou Registro")) return;
    // The patient this workstation's register has just stored: the shared
    // patient dataset stands on it. The newest code of the generator could
    // be a patient another workstation registered meanwhile.
    db::DataSet* paciente = DadosPacientes()->Paciente;
    const qlonglong codigo = paciente && paciente->active() && !paciente->isEmpty() ? static_cast<qlonglong>(regra::num(paciente, "CODIGOPAC")) : 0;
    regra::poe(c, "CODIGOPAC", codigo);
    m_ui->w_Paciente->reset();
}

// ---------------------------------------------------------------- lists

void TCad_CPS::GridTodosCPSDblClick()
{
    if (const qlonglong codigo = cadCpsSelecaoCodigo(Procedimentos); codigo > 0)
        filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS = %1").arg(codigo));
}

void TCad_CPS::DBGrid4DblClick()
{
    if (const qlonglong codigo = cadCpsSelecaoCodigo(Exames); codigo > 0) filtraCPS1(QStringLiteral("WHERE C.CODIGOCPS=%1").arg(codigo));
}

void TCad_CPS::DBGrid1DblClick()
{
    if (const qlonglong codigo = cadCpsSelecaoCodigo(ListaPaciente); codigo > 0)
        filtraCPS1(QStringLiteral(" where C.CODIGOCPS = %1").arg(codigo));
}

void TCad_CPS::CheckBox3Click()
{
    ListaPaciente->close();
    QString linha;
    if (m_ui->CheckBox3->isChecked()) {
        linha = QStringLiteral("WHERE (C1.MEDRESP = :MEDRESP) AND (C1.A_DATAFAT=CURRENT_DATE)");
        ListaPaciente->setParam(QStringLiteral("MEDRESP"), cps("MEDRESP").toInt());
    } else {
        linha = QStringLiteral("WHERE (C1.A_DATAFAT=CURRENT_DATE)");
    }
    if (!m_ui->CheckBox10->isChecked()) linha += QStringLiteral(" AND (C1.CODIGOPLA<3)");
    ListaPaciente->setSqlLine(7, linha);
    ListaPaciente->open();
}

// ---------------------------------------------------------------- header

void TCad_CPS::AdaptaCabecalhoConvenio()
{
    if (!cps1()->active() || cps1()->isEmpty()) return;
    posicionaConvenio();
    // The insurer's flags hide what holds "1".
    const bool doAtendimento = convenioDoAtendimento();
    const auto oculta = [this, doAtendimento](const char* flag) { return convenioCampo(flag, doAtendimento) == QLatin1String("1"); };
    m_ui->w_Plano->setVisible(!oculta("MOSTRAPLANO"));
    m_ui->Label63->setVisible(!oculta("MOSTRAPLANO"));
    m_ui->w_Produto->setVisible(!oculta("MOSTRAPRODUTO"));
    m_ui->Label34->setVisible(!oculta("MOSTRAPRODUTO") || m_ui->w_ProdutoPSF->isVisible());
    m_ui->GroupBox1->setVisible(!oculta("MOSTRAMEDSOL"));
    // Business-unit columns of the inpatient lines, by the settings of the
    // attendance's type; an outpatient or emergency attendance whose setting
    // is off leaves them as they are.
    const int t = tipo();
    const auto ligado = [](const QString& v) { return v == QLatin1String("S"); };
    const bool mostra = (t == 1 && ligado(xunidadenegocioamb)) || (t == 2 && ligado(xunidadenegocioeme)) ||
                        ((t == 3 || t == 9) && ligado(xunidadenegocioint));
    if (mostra || (t != 1 && t != 2)) {
        mostraColunaGrade(m_ui->DBGridInter3, QStringLiteral("UNIDADENEGOCIO"), mostra);
        mostraColunaGrade(m_ui->DBGrid32, QStringLiteral("UNIDADENEGOCIO"), mostra);
    }
}
