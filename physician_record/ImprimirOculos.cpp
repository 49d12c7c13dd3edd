#include "physician_record/ImprimirOculos.h"

#include <QtCore/QDate>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ImprimirOculos.h"

TImprimirOculos::TImprimirOculos(db::DataSource* oftalmo, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TImprimirOculos>()), m_oftalmo(oftalmo)
{
    m_ui->setupUi(this);
    LigaControlesRegistro(this, oftalmo);
    connect(m_ui->BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { BotaoGravarClick(); }));
    connect(m_ui->BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { BotaoCancelarClick(); }));
    connect(m_ui->BotaoImprimir, &QPushButton::clicked, this, ui::guarded([this] { imprime(false); }));
    connect(m_ui->BotaoImprimirTitulo, &QPushButton::clicked, this, ui::guarded([this] { imprime(true); }));
}

TImprimirOculos::~TImprimirOculos() = default;

void TImprimirOculos::prepara()
{
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (!o) return;
    if (!o->active()) o->open();
    if (o->isEmpty()) o->append();
    else if (o->state() == db::State::Browse) o->edit();
}

void TImprimirOculos::BotaoGravarClick()
{
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->commit();
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (o && o->active() && o->state() != db::State::Browse) o->post();
}

void TImprimirOculos::BotaoCancelarClick()
{
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (o && o->active() && o->state() != db::State::Browse) o->cancel();
    reject();
}

void TImprimirOculos::imprime(bool comTitulo)
{
    using namespace report;
    // What is typed is saved first: the print reads the stored examination.
    BotaoGravarClick();
    db::DataSet* o = m_oftalmo ? m_oftalmo->editable() : nullptr;
    if (!o || !o->active() || o->isEmpty()) return;
    const fichasesp::Atendimento a = fichasesp::leAtendimento(regra::num(o, "CODIGOCPS"));
    const auto v = [o](const char* c) { return regra::txAberto(o, c).trimmed(); };
    Report r;
    r.title = QStringLiteral("Receita de Óculos");
    r.setPage(Paper::A5, Orientation::Portrait, {12, 10, 12, 10});
    const double largura = 124;
    Band& b = r.addBand(BandType::Title, 150);
    double y = 0;
    if (comTitulo) {
        receita::cabecalhoEmpresa(b, largura);
        y = 26;
    }
    b.addLabel(0, y, largura, 7, QStringLiteral("Receita de Óculos"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    b.addLabel(0, y + 10, largura, 5, QStringLiteral("Paciente: ") + a.paciente);
    const Font negrito(QStringLiteral("Arial"), 10, true);
    y += 18;
    b.addLabel(20, y, 30, 5, QStringLiteral("Esférico"), negrito);
    b.addLabel(55, y, 30, 5, QStringLiteral("Cilíndrico"), negrito);
    b.addLabel(90, y, 30, 5, QStringLiteral("Eixo"), negrito);
    b.addLabel(0, y + 6, 20, 5, QStringLiteral("OD"), negrito);
    b.addLabel(20, y + 6, 30, 5, v("REFRACAOOD"));
    b.addLabel(55, y + 6, 30, 5, v("REFRACAOCILOD"));
    b.addLabel(90, y + 6, 30, 5, v("REFRACAOEIXOOD"));
    b.addLabel(0, y + 12, 20, 5, QStringLiteral("OE"), negrito);
    b.addLabel(20, y + 12, 30, 5, v("REFRACAOOE"));
    b.addLabel(55, y + 12, 30, 5, v("REFRACAOCILOE"));
    b.addLabel(90, y + 12, 30, 5, v("REFRACAOEIXOOE"));
    b.addLabel(0, y + 20, 60, 5, QStringLiteral("Adição: ") + v("ADICIONAL"));
    b.addLabel(60, y + 20, 64, 5, QStringLiteral("DNP: ") + v("DNP"));
    b.addLabel(0, y + 26, largura, 5, QStringLiteral("Tipo: ") + v("TIPO"));
    b.addLabel(0, y + 32, largura, 5, QStringLiteral("Obs.: ") + v("OBS"));
    b.addLabel(0, y + 40, largura, 5, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const receita::Profissional p = receita::leProfissional(a.responsavel);
    const QImage assinatura = receita::assinatura(a.responsavel);
    if (!assinatura.isNull()) b.addImage(37, y + 48, 50, 15, assinatura);
    b.addShape(27, y + 64, 70, 0.3, ShapeType::HorizontalLine);
    if (p.achado) {
        b.addLabel(0, y + 65, largura, 5, p.nome).setAlign(Align::Center);
        b.addLabel(0, y + 70, largura, 5, QStringLiteral("CRM: ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb).setAlign(Align::Center);
    }
    const Document doc = r.layout();
    if (mostraImpressao) mostraImpressao(doc);
    else receita::mostra(doc, false);
}
