/*
 * Registers a medication model as a new BRASINDICE1 row, built from a name, a presentation, a
 * route, a quantity and a formatted posology text. The name is typed or filled in by one of two
 * lookups, and the two option groups supply indexes into the text tables below. Saving checks the
 * entries, turns the choices into stored texts, appends and posts the row, then resets the form
 * through the same method as the cancel button. The dataset serves only for inserting.
 */
#include "clinical_documents/frMedicacaoModelo.h"

#include <QtCore/QVariant>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "clinical_documents/ConsultaVantelo.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/text/Rtf.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_frMedicacaoModelo.h"

namespace {

// The position in this table is the button id in x_Apres, and "Outros" must stay last:
// Button1Click recognises it as the final index, here 12.
const char* const kModeloApres[] = {"Pomada", "Caixa", "Creme", "Ampola", "Comprimido", "Capsula", "Dragea",
                                    "Xarope", "Frasco", "Suspensão", "Supositório", "Colírio", "Outros"};
const char* const kModeloVia[] = {"Auricular", "Nasal", "Ocular", "Oral", "IM", "IV", "Retal",
                                  "Sub-Cutânea", "Vaginal", "Tópica", "Vulvar", "Outros"};
// Runs parallel to kModeloVia, index by index, but has no entry for "Outros". A new route has to
// be added at the same position in both tables, before "Outros".
const char* const kModeloViaTexto[] = {", uso auricular", ", uso nasal", ", uso ocular", ", uso oral", ", uso I.M.", ", uso I.V.",
                                       ", uso retal", ", uso sub-cutâneo", ", uso vaginal", ", uso tópico", ", uso vulvar"};

// The array is taken by reference so that its length is deduced. The texts go through fromUtf8
// because several of them have accents.
template <size_t N>
QStringList modeloLista(const char* const (&textos)[N])
{
    QStringList r;
    for (const char* t : textos) r << QString::fromUtf8(t);
    return r;
}

}  // namespace

TfrMedicacaoModelo::TfrMedicacaoModelo(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrMedicacaoModelo>())
{
    m_ui->setupUi(this);
    w_Medicamento = m_ui->w_MedicamentoModelo;
    Edit7 = m_ui->EditQuantidadeModelo;
    RichEdit1 = m_ui->RichPosologiaModelo;
    // Button1Click uses the checked ids directly as table indexes, so the groups must number their
    // buttons from 0 in list order.
    x_Apres = receita::grupoOpcoes(m_ui->x_ApresModelo, modeloLista(kModeloApres), 4);
    x_Via = receita::grupoOpcoes(m_ui->x_ViaModelo, modeloLista(kModeloVia), 2);

    BrasIndice1 = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The filter on code -1 is there to open the dataset with its columns but without reading the
    // drug table, which is enough to append to it.
    BrasIndice1->setSql(QStringList{QStringLiteral("select * from brasindice1"), QStringLiteral("where codigo = -1")});
    BrasIndice1->setInsertSql(QStringLiteral(
        "INSERT INTO BRASINDICE1 (APRESENTACAO, BULA, DATA2, DATASINC, MED_CODI, MED_DESC, MED_FLAG, MED_SOLU, MODELO, QTDE, "
        "UNIDADE_APRESENTACAO, VIA_ADMINISTRACAO) VALUES (:APRESENTACAO, :BULA, :DATA2, :DATASINC, :MED_CODI, :MED_DESC, :MED_FLAG, "
        ":MED_SOLU, :MODELO, :QTDE, :UNIDADE_APRESENTACAO, :VIA_ADMINISTRACAO) RETURNING CODIGO"));
    BrasIndice1->keyFields = QStringLiteral("CODIGO");
    BrasIndice1->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };

    const auto botao = [this](QAbstractButton* b, void (TfrMedicacaoModelo::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { ui::runGuarded([this, h] { (this->*h)(); }); });
    };
    botao(m_ui->BMIModelo, &TfrMedicacaoModelo::BMIClick);
    botao(m_ui->SpeedButton47Modelo, &TfrMedicacaoModelo::SpeedButton47Click);
    botao(m_ui->BotaoSalvarModelo, &TfrMedicacaoModelo::Button1Click);
    botao(m_ui->BotaoCancelarModeloMed, &TfrMedicacaoModelo::Button2Click);
}

// Defined here and not in the header, where Ui::TfrMedicacaoModelo is only declared: unique_ptr
// needs the complete type to delete it.
TfrMedicacaoModelo::~TfrMedicacaoModelo() = default;

void TfrMedicacaoModelo::BMIClick()
{
    if (!m_consulta) m_consulta = new TConsultaVantelo(this);
    int r;
    if (mostraConsulta) {
        m_consulta->preparaBras();
        r = mostraConsulta(*m_consulta);
    } else {
        r = m_consulta->ShowBras();
    }
    if (r == 1) w_Medicamento->setText(m_consulta->BrasIndice());
}

void TfrMedicacaoModelo::SpeedButton47Click()
{
    if (!buscaMatMed) return;
    // No value leaves the typed name as it was; a returned text replaces it.
    if (const std::optional<QString> r = buscaMatMed()) w_Medicamento->setText(*r);
}

// The checks on name, presentation and route return early and leave the form as filled in, so the
// user can complete it.
void TfrMedicacaoModelo::Button1Click()
{
    const QString medicamento = w_Medicamento->text().trimmed();
    if (medicamento.isEmpty()) {
        ui::error(QStringLiteral("Favor Selecionar uma medicação"));
        return;
    }
    // checkedId gives -1 when no button of the group is checked.
    const int a = x_Apres->checkedId();
    const int v = x_Via->checkedId();
    if (a < 0) {
        ui::error(QStringLiteral("Favor Selecionar uma Apresentação"));
        m_ui->x_ApresModelo->setFocus();
        return;
    }
    if (v < 0) {
        ui::error(QStringLiteral("Favor Selecionar uma Via de Administração"));
        m_ui->x_ViaModelo->setFocus();
        return;
    }
    // Index 2 gives ", Creme" and route index 3 gives ", uso oral"; the leading comma is part of
    // the stored text. For "Outros" the member's text is taken as it stands, with no comma added.
    const QString apres = a == int(std::size(kModeloApres)) - 1 ? ApresOutros : QStringLiteral(", ") + QString::fromUtf8(kModeloApres[a]);
    const QString via = v == int(std::size(kModeloVia)) - 1 ? ViaOutros : QString::fromUtf8(kModeloViaTexto[v]);
    const QString qtde = Edit7->text().trimmed();
    try {
        QVariant quantidade;
        // A blank quantity stays a null variant and is stored as null. Text such as "1,5" is not
        // an integer and throws before the append, so no row has been begun by then.
        if (!qtde.isEmpty()) {
            bool ok = false;
            const int n = qtde.toInt(&ok);
            if (!ok) throw std::runtime_error(("'" + qtde + "' não é um número inteiro válido.").toStdString());
            quantidade = n;
        }
        if (!BrasIndice1->active()) BrasIndice1->open();
        BrasIndice1->append();
        BrasIndice1->fieldByName(QStringLiteral("MED_CODI"))->setValue(QStringLiteral("00000"));
        // The name is cut after the change to capitals, because that change can lengthen a text
        // ("ß" becomes "SS").
        BrasIndice1->fieldByName(QStringLiteral("MED_DESC"))->setValue(medicamento.toUpper().left(40));
        BrasIndice1->fieldByName(QStringLiteral("VIA_ADMINISTRACAO"))->setValue(via.left(30));
        BrasIndice1->fieldByName(QStringLiteral("APRESENTACAO"))->setValue(apres.left(30));
        BrasIndice1->fieldByName(QStringLiteral("QTDE"))->setValue(quantidade);
        BrasIndice1->fieldByName(QStringLiteral("MODELO"))->setValue(text::documentToRtf(RichEdit1->document()));
        BrasIndice1->post();
    } catch (const db::Error& e) {
        ui::warning(e.message());
        // The row may have failed before or after the append; only one actually begun is
        // cancelled, so that no half-filled insert stays in the dataset.
        if (BrasIndice1->state() == db::State::Insert) BrasIndice1->cancel();
    } catch (const std::exception& e) {
        // toStdString wrote the message as UTF-8, so it is read back as UTF-8 to keep its accents.
        ui::warning(QString::fromUtf8(e.what()));
        if (BrasIndice1->state() == db::State::Insert) BrasIndice1->cancel();
    }
    Button2Click();
}

void TfrMedicacaoModelo::Button2Click()
{
    w_Medicamento->clear();
    Edit7->setText(QStringLiteral("1"));
    for (QButtonGroup* g : {x_Apres, x_Via}) {
        // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity
        // is lifted for the moment it takes to clear the choice.
        g->setExclusive(false);
        if (QAbstractButton* b = g->checkedButton()) b->setChecked(false);
        g->setExclusive(true);
    }
    ApresOutros.clear();
    ViaOutros.clear();
    RichEdit1->clear();
}
