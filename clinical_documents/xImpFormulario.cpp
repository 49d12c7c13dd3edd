/*
 * Shows one attendance with the patient, physicians, insurer, requested exams and procedures that
 * belong to it, and preselects a form in the list. The constructor only prepares the queries;
 * nothing is opened until a number reaches the w_Paciente box. Both typing and the search button
 * end in that box, and its change signal runs w_PacienteChange, which opens CPS1 first and takes
 * from it the keys of the other queries. The form row comes last, from the insurer's FROMCONVENIO.
 */
#include "clinical_documents/xImpFormulario.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_xImpFormulario.h"

namespace impformulario {

// The numbers are positions in the order in which the constructor fills Lista, so inserting or
// moving an item there means changing them here as well.
int linhaDoFormulario(int fromConvenio)
{
    switch (fromConvenio) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    default: return -1;
    }
}

}  // namespace impformulario

TImpFormulario::TImpFormulario(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TImpFormulario>())
{
    m_ui->setupUi(this);
    w_Paciente = m_ui->w_Paciente;
    Lista = m_ui->Lista;
    // Each query is owned by the window through its parent and is left closed; its parameters are
    // bound on each load.
    const auto consulta = [this](const QStringList& sql) {
        auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
        q->setSql(sql);
        return q;
    };
    CPS1 = consulta({QStringLiteral("select codigocps, matricula, codigopla, codigopac, medresp, solcremeb, a_datafat, a_hora, a_cid, soldata, "
                                    "atendimento, antecedente, exame, diagnostico, tratamento, resultado, convenio from cps1 "
                                    "where codigocps = :codigocps")});
    Paciente = consulta({QStringLiteral("select codigopac, a_nome, segurado, nasc, idade(nasc,cast('now' as date)),validade,trabalho1,"
                                        "plano,identidade from paciente"),
                         QStringLiteral("where codigopac = :codigopac")});
    Medico = consulta({QStringLiteral("select a_medicos, a_nome, a_cremeb, ufcremeb, unimed  from medicos"),
                       QStringLiteral("where a_medicos = :medresp")});
    Solicitante = consulta({QStringLiteral("select cremeb, nome, uf,tipo from medicosolicitante"), QStringLiteral("where cremeb = :solcremeb")});
    // The aliases here and in CPS6 give both results the same five column names, which lets the
    // two grids share one column list.
    CPS2 = consulta({QStringLiteral("select cps2.codigoamb, servicos.a_nome procedimento, cps2.quantidade, cps2.liquido, servicos.a_tipo from cps2"),
                     QStringLiteral("inner join servicos on servicos.codigoserv = cps2.codigoserv"),
                     QStringLiteral("where cps2.codigocps2 = :codigocps")});
    // The exam type column is always "H".
    CPS6 = consulta({QStringLiteral("select cps6.codigoamb, procedimento, qtde quantidade, 'H' a_tipo, '0' liquido from cps6"),
                     QStringLiteral("where tipo = 'E' and selecao = 'S' and codigocps6 = :codigocps")});
    Convenio = consulta({QStringLiteral("select convenio, a_nome, codcred, fromconvenio from convenio"),
                         QStringLiteral("where convenio = :convenio")});
    const QList<ui::GridColumn> colunas{{QStringLiteral("CODIGOAMB"), QStringLiteral("Cod AMB"), 80},
                                        {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento"), 260},
                                        {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 50},
                                        {QStringLiteral("LIQUIDO"), QStringLiteral("Valor"), 70},
                                        {QStringLiteral("A_TIPO"), QStringLiteral("Tipo"), 40}};
    // The requested exams (CPS6) go to the first grid and the procedures (CPS2) to the second.
    m_ui->DBGrid1->setDataSource(new db::DataSource(CPS6, this));
    m_ui->DBGrid1->setColumns(colunas);
    m_ui->DBGrid2->setDataSource(new db::DataSource(CPS2, this));
    m_ui->DBGrid2->setColumns(colunas);
    // The order matters: linhaDoFormulario returns row numbers into this list, and the last, empty
    // item is row 8.
    Lista->addItems({QStringLiteral("Bradesco"), QStringLiteral("Bradesco Exame"), QStringLiteral("UNIMED"), QStringLiteral("UNIMED Exame"),
                     QStringLiteral("UNIMED OFICIO"), QStringLiteral("UNIMED OFICIO Exame"), QStringLiteral("GEAP"),
                     QStringLiteral("GEAP Exame"), QString()});
    // textChanged fires for typing and for setText alike, so a number picked by the search loads
    // by this same path. It also fires for each keystroke: typing 123 loads 1, then 12, then 123.
    connect(w_Paciente, &QLineEdit::textChanged, this, ui::guarded([this] { w_PacienteChange(); }));
    connect(m_ui->SB2, &QToolButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(m_ui->BotaoFechar, &QPushButton::clicked, this, &QDialog::close);
}

TImpFormulario::~TImpFormulario() = default;

// One hook is shared by all windows of the class. The reference lets start-up code assign it;
// until then it is empty and the search button does nothing.
std::function<double()>& TImpFormulario::BuscaAtendimento()
{
    static std::function<double()> gancho;
    return gancho;
}

void TImpFormulario::SB2Click()
{
    if (!BuscaAtendimento()) return;
    const double cps = BuscaAtendimento()();
    // The key arrives as a double and is cast to an integer before it becomes text;
    // QString::number on the double 1234567 would give "1.23457e+06", which the box's handler
    // could not read as a key.
    if (cps > 0) w_Paciente->setText(QString::number(static_cast<qint64>(cps)));
}

void TImpFormulario::w_PacienteChange()
{
    // An empty number keeps what is loaded; a number is only digits.
    const QString texto = w_Paciente->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    // Text that is not a whole positive number leaves the loaded attendance on screen, just as an
    // empty box does.
    const qint64 chave = texto.toLongLong(&ok);
    if (!ok || chave <= 0) return;
    // All seven are closed before new keys are bound, so no query keeps rows of the previous
    // attendance while the others move on.
    for (db::Query* q : {CPS1, Paciente, Medico, Solicitante, CPS2, CPS6, Convenio}) q->close();
    CPS1->setParam(QStringLiteral("codigocps"), chave);
    // CPS1 must be open before the lines below, which read the patient, physician and insurer keys
    // from its row.
    CPS1->open();
    const auto de = [this](const char* nome) { return CPS1->fieldByName(QLatin1String(nome))->value(); };
    Paciente->setParam(QStringLiteral("codigopac"), de("CODIGOPAC"));
    Medico->setParam(QStringLiteral("medresp"), de("MEDRESP"));
    bool numero = false;
    // SOLCREMEB is read as text and must convert to a number. " 1234 " binds 1234; text with
    // letters binds null, and since "cremeb = null" is true for no row, no requesting physician is
    // found.
    const int crm = CPS1->fieldByName(QStringLiteral("SOLCREMEB"))->asString().trimmed().toInt(&numero);
    Solicitante->setParam(QStringLiteral("solcremeb"), numero ? QVariant(crm) : QVariant());
    CPS2->setParam(QStringLiteral("codigocps"), chave);
    CPS6->setParam(QStringLiteral("codigocps"), chave);
    Convenio->setParam(QStringLiteral("convenio"), de("CONVENIO"));
    for (db::Query* q : {Paciente, Medico, Solicitante, CPS2, CPS6, Convenio}) q->open();
    Relatorio.clear();
    m_ui->NomePaciente->setText(receita::campo(Paciente, "A_NOME"));
    m_ui->NomeConvenio->setText(receita::campo(Convenio, "A_NOME"));
    const int linha = impformulario::linhaDoFormulario(receita::campoInteiro(Convenio, "FROMCONVENIO"));
    Lista->setCurrentRow(linha);
    // Row -1 means the insurer has no form here; the selection is cleared too, so the form of the
    // previous insurer does not stay highlighted.
    if (linha < 0) Lista->clearSelection();
}
