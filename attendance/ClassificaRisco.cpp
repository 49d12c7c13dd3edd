/*
 * Puts an attendance on the classification screen, found by a typed number or through the patient
 * search window. Both searches end in CarregaAtendimento, which rewrites the WHERE line of the
 * shared CPS1 data set, reopens it and loads the questionnaire into the frame. The constructor
 * must copy the designer's widgets into the public fields before montaLista, which uses the frame
 * and fills the list. Cps holds the attendance on screen and changes only after a search has found
 * a record.
 */
#include "attendance/ClassificaRisco.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>
#include <optional>

#include "attendance/xFrProntuario.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ClassificaRisco.h"

TClassificaRisco::TClassificaRisco(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::ClassificaRisco>())
{
    m_ui->setupUi(this);
    FrProntuarios1 = m_ui->FrProntuarios1;
    w_NomePaciente = m_ui->w_NomePaciente;
    w_CodigoCPS = m_ui->w_CodigoCPS;
    BuscaCodigo = m_ui->BuscaCodigo;
    BuscaPaciente = m_ui->BuscaPaciente;
    if (LeParametro(QStringLiteral("OcultarEspecCR")).trimmed() == QLatin1String("S"))
        FrProntuarios1->GroupBoxEspecialidade->hide();
    connect(BuscaCodigo, &QPushButton::clicked, this, ui::guarded([this] { BuscaCodigoClick(); }));
    connect(BuscaPaciente, &QPushButton::clicked, this, ui::guarded([this] { BuscaPacienteClick(); }));
    montaLista();
}

TClassificaRisco::~TClassificaRisco() = default;

// ClassifRiscoGrupoUm set to "S" wins over the protocol number. Otherwise an empty protocol gives
// "02", so 2, and "7" gives "07", so 7; text that is no number gives 0.
int TClassificaRisco::grupoQuestionario() const
{
    if (LeParametro(QStringLiteral("ClassifRiscoGrupoUm")).trimmed() == QLatin1String("S")) return 1;
    const QString protocolo = LeParametro(QStringLiteral("CodigoProtocoloClassifRisco")).trimmed();
    return (QStringLiteral("0") + (protocolo.isEmpty() ? QStringLiteral("2") : protocolo)).toInt();
}

bool TClassificaRisco::CarregaAtendimento(int codigo)
{
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    cps1->close();
    cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(codigo));
    cps1->open();
    if (cps1->isEmpty()) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        // The failed search has left CPS1 empty, so the attendance still on screen is reopened to
        // keep the data set and the labels on the same record.
        if (Cps > 0) {
            cps1->close();
            cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(static_cast<qint64>(Cps)));
            cps1->open();
        }
        return false;
    }
    w_NomePaciente->setText(cps1->fieldByName(QStringLiteral("A_NOME"))->asString());
    Cps = codigo;
    w_CodigoCPS->setText(QString::number(codigo));
    FrProntuarios1->Panel1->show();
    FrProntuarios1->LoadProntuario(grupoQuestionario(), Cps, false);
    return true;
}

void TClassificaRisco::BuscaCodigoClick()
{
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!resposta || resposta->trimmed().isEmpty()) return;
    bool numero = false;
    const int codigo = resposta->trimmed().toInt(&numero);
    if (!numero || codigo <= 0) return;
    CarregaAtendimento(codigo);
}

void TClassificaRisco::BuscaPacienteClick()
{
    TConsultaAPac* a = ConsultaAPac();
    a->setWindowTitle(QStringLiteral("Cadastro de CPS"));
    // "0" is put in before the window opens, so finding it unchanged afterwards means nothing was
    // chosen.
    a->Resultado->setText(QStringLiteral("0"));
    a->exec();
    if (a->Resultado->text() == QLatin1String("0")) return;
    const qint64 codigo = static_cast<qint64>(a->CodigoCPSno());
    if (codigo > 0) CarregaAtendimento(static_cast<int>(codigo));
}
