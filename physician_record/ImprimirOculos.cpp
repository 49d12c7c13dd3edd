/*
 * Edits and prints one prescription held in the row behind the oftalmo data source. The return
 * combo is carried by hand: mostraRetorno copies OBS into it and escreveNaLinha copies it back.
 * prepara opens the row for editing; saving and printing both start with escreveNaLinha, but only
 * saving posts. A null data source is accepted, and then there is nothing to show or save.
 */
#include "physician_record/ImprimirOculos.h"

#include <QtCore/QLocale>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/ReceitaOculos.h"
#include "data/CamposRegra.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "data/UtilJanelas.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ImprimirOculos.h"

namespace {

// A glyph of the program's "figuras" folder on a button, when the file is
// there, with its background colour made transparent.
void imprimirOculosFigura(QPushButton* botao, const QString& arquivo)
{
    if (ExisteFigura(arquivo)) botao->setIcon(FiguraBotao(arquivo));
}

}  // namespace

TImprimirOculos::TImprimirOculos(db::DataSource* oftalmo, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TImprimirOculos>()), m_oftalmo(oftalmo)
{
    m_ui->setupUi(this);
    // Needs the widgets that setupUi makes, so it has to come after it.
    LigaControlesRegistro(this, oftalmo);
    imprimirOculosFigura(m_ui->BotaoGravar, QStringLiteral("print1.bmp"));
    imprimirOculosFigura(m_ui->BotaoCancelar, QStringLiteral("cancelar.bmp"));
    // No entry is preselected, or the first one would pass for a return and escreveNaLinha would
    // write it to OBS.
    m_ui->ComboRetorno->setCurrentIndex(-1);
    if (oftalmo) connect(oftalmo, &db::DataSource::recordChanged, this, [this] { mostraRetorno(); });
    connect(m_ui->BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { BotaoGravarClick(); }));
    connect(m_ui->BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { BotaoCancelarClick(); }));
    connect(m_ui->BotaoImprimir, &QPushButton::clicked, this, ui::guarded([this] { imprime(false); }));
    connect(m_ui->BotaoImprimirTitulo, &QPushButton::clicked, this, ui::guarded([this] { imprime(true); }));
}

// Defined here, where Ui::TImprimirOculos is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
TImprimirOculos::~TImprimirOculos() = default;

void TImprimirOculos::prepara()
{
    // The dataset follows the attendance: its prescription is opened again
    // to be corrected and reprinted, instead of an empty window each time.
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (!o) return;
    if (!o->active()) o->open();
    // An empty dataset gets a new row and a browsed one goes into edit. A row already in edit or
    // insert is left as it is, so a second call keeps its unsaved values.
    if (o->isEmpty()) o->append();
    else if (o->state() == db::State::Browse) o->edit();
    mostraRetorno();
}

void TImprimirOculos::mostraRetorno()
{
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    const bool aberto = o && o->active() && !o->isEmpty();
    // Sets the text and not an index, so a return outside the list can show too. Qt ignores
    // setEditText on a combo that is not editable.
    m_ui->ComboRetorno->setEditText(aberto ? regra::txAberto(o, "OBS").trimmed() : QString());
}

void TImprimirOculos::escreveNaLinha()
{
    // The editor that still has the focus may hold text not yet in the row; committing brings it
    // in before the row is posted or printed.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>()) e->commit();
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (!o || !o->active()) return;
    const QString retorno = m_ui->ComboRetorno->currentText().trimmed();
    // An unchanged return must not by itself put a browsed row into edit.
    if (retorno == regra::txAberto(o, "OBS").trimmed()) return;
    if (o->state() == db::State::Browse) o->edit();
    // A return longer than 40 characters is cut on the right.
    regra::poe(o, "OBS", retorno.left(40));
}

void TImprimirOculos::BotaoGravarClick()
{
    escreveNaLinha();
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (!o || !o->active()) return;
    // The state is still Browse when escreveNaLinha found nothing to change; the defaults below
    // and the post need the row in edit.
    if (o->state() == db::State::Browse) {
        if (o->isEmpty()) return;
        o->edit();
    }
    // Both are required by the table; a prescription names neither.
    if (regra::txAberto(o, "EXAME").trimmed().isEmpty()) regra::poe(o, "EXAME", QStringLiteral("0"));
    if (regra::txAberto(o, "LADO").trimmed().isEmpty()) regra::poe(o, "LADO", QStringLiteral("0"));
    // The page's dataset commits and reopens on the row after the post.
    o->post();
}

void TImprimirOculos::BotaoCancelarClick()
{
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    // This also drops what printing had written into the row without posting.
    if (o && o->active() && o->state() != db::State::Browse) o->cancel();
    reject();
}

ValoresReceitaOculos TImprimirOculos::valores() const
{
    ValoresReceitaOculos v;
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (!o || !o->active() || o->isEmpty()) return v;
    const auto t = [o](const char* c) { return regra::txAberto(o, c).trimmed(); };
    // The column names do not tell what is stored: the sphere is in REFRACAO, the cylinder in
    // ACUIDADE and the axis in BIOMETRIA. OD goes to the plain field and OE to the one ending in
    // 1.
    v.w_Esferico = t("REFRACAOOD");
    v.w_Esferico1 = t("REFRACAOOE");
    v.w_Cilindrico = t("ACUIDADEOD");
    v.w_Cilindrico1 = t("ACUIDADEOE");
    v.w_Eixo = t("BIOMETRIAOD");
    v.w_Eixo1 = t("BIOMETRIAOE");
    v.w_DNP = t("DNP");
    v.w_DNP1 = t("DNP1");
    // A missing column or a null addition prints as blank, not as "0,00".
    db::Field* adicao = o->findField(QStringLiteral("ADICAO"));
    // Dioptres with two decimals and the decimal comma ("2,50").
    v.w_AdicaoPerto = adicao && !adicao->isNull() ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(adicao->asFloat(), 'f', 2) : QString();
    // Easily swapped: OBS2 holds the observations and OBS the return.
    v.W_obS = t("OBS2");
    v.w_retorno = t("OBS");
    return v;
}

void TImprimirOculos::imprime(bool comTitulo)
{
    // What is on the window prints, saved or not.
    escreveNaLinha();
    const report::Document doc = TReceitaOculos(valores(), comTitulo);
    if (mostraImpressao) mostraImpressao(doc);
    else receita::mostra(doc, false);
}
