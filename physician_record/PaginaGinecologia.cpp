#include "physician_record/PaginaGinecologia.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/RegrasEspecialidades.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_PaginaGinecologia.h"

TPaginaGinecologia::TPaginaGinecologia(QWidget* parent)
    : TPaginaRegistro({QStringLiteral("REL_MED_GINECOLOGIA"), QStringLiteral("GEN_REL_MED_GINECOLOGIA"), QStringLiteral("USER1"),
                       QStringLiteral("DATAUSER1"), QStringLiteral("USER2"), QStringLiteral("DATAUSER2"), {}},
                      parent),
      m_ui(std::make_unique<Ui::TPaginaGinecologia>())
{
    m_ui->setupUi(this);
    for (const char* c : {"DUM", "DPP"}) {
        db::Field* f = Registro->addField(QString::fromLatin1(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/0000;1;_");
    }
    montaPagina(m_ui->bbIncluirGinecologia, m_ui->bbAlterarGinecologia, m_ui->bbSalvarGinecologia, m_ui->bbCancelarGinecologia);
    m_ui->bbCancelarGinecologia->hide();
    // Connected after the page's own binding, so the box's value is written first.
    connect(m_ui->w_PRE_NATAL, &QCheckBox::clicked, this, ui::guarded([this] { DBCheckBox19Click(); }));
    connect(m_ui->bbImprimirGinecologia, &QPushButton::clicked, this, ui::guarded([this] { bbImprimirGinecologiaClick(); }));
}

TPaginaGinecologia::~TPaginaGinecologia() = default;

void TPaginaGinecologia::DBCheckBox19Click()
{
    if (!m_ui->w_PRE_NATAL->isChecked()) return;
    if (!Registro->active() || Registro->state() == db::State::Browse) return;
    // The last menstruation typed but not yet left is taken as typed.
    m_ui->w_DUM->commit();
    const QDate dum = regra::data(Registro, "DUM").date();
    // Without the last menstruation there is nothing to work out.
    if (!dum.isValid()) return;
    regra::poe(Registro, "DPP", especialidades::DataProvavelParto(dum));
    regra::poe(Registro, "SEMANAS", especialidades::SemanasGestacao(dum, QDateTime::currentDateTime()));
}

void TPaginaGinecologia::bbImprimirGinecologiaClick()
{
    if (!Registro->active() || Registro->isEmpty()) return;
    const auto v = [this](const char* c) { return regra::txAberto(Registro, c); };
    const auto d = [this](const char* c) { return regra::data(Registro, c).date().toString(QStringLiteral("dd/MM/yyyy")); };
    const auto x = [&v](const char* c) { return v(c) == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    fichasesp::Ficha f;
    f.titulo = QStringLiteral("Atendimento Ginecológico");
    f.valores = {{QStringLiteral("Pré natal:"), x("PRE_NATAL")},     {QStringLiteral("Menarca:"), v("MENARCA")},
                 {QStringLiteral("DUM:"), d("DUM") + u' ' + v("DUM_1")}, {QStringLiteral("Sangramento:"), v("SANGRAMENTO")},
                 {QStringLiteral("Cólica:"), v("COLICA") + QStringLiteral(" / ") + v("COLICA_ANOS") + QStringLiteral(" anos")},
                 {QStringLiteral("Eumenorreico:"), x("EUMENORREICO")}, {QStringLiteral("Potimenorreico:"), x("POTIMENORREICO")},
                 {QStringLiteral("Espanomenorreico:"), x("ESPANOMENORREICO")}, {QStringLiteral("Metrorragia:"), x("METRORRAGIA")},
                 {QStringLiteral("Coitarca:"), v("COITARCA")},       {QStringLiteral("Líbido:"), v("LIBIDO")},
                 {QStringLiteral("Orgasmo:"), v("ORGASMO")},         {QStringLiteral("Inativa:"), v("INATIVA")},
                 {QStringLiteral("Contracepção:"), v("CONTRACEPCAO")},
                 {QStringLiteral("G/P/NAT/CES:"), QStringList{v("G"), v("P"), v("NAT"), v("CES")}.join(u'/')},
                 {QStringLiteral("FO/NM/A:"), QStringList{v("FO"), v("NM"), v("A")}.join(u'/')},
                 {QStringLiteral("DPP:"), d("DPP")},                 {QStringLiteral("Semanas:"), v("SEMANAS")},
                 {QStringLiteral("T.A.:"), v("TA")},                 {QStringLiteral("Peso:"), v("PESO")},
                 {QStringLiteral("BCF:"), v("BCF")},                 {QStringLiteral("FU:"), v("FU")}};
    f.textos = {{QStringLiteral("Queixa principal / Histórico da doença"), v("QUEIXA_HISTORICO")},
                {QStringLiteral("Interrogatório especial"), v("INTERROGATORIO")},
                {QStringLiteral("Exames Ginecológicos (Mamas, Genitália, Ex. Especular Toque)"), v("EXAME_GINECOLOGICO")},
                {QStringLiteral("Conduta / Tratamento / Encaminhamento"), v("CONDUTA_TRAT_ENCAMINHAMENTO")}};
    const fichasesp::Atendimento a = fichasesp::leAtendimento(regra::num(Registro, "CODIGOCPS"));
    const report::Document doc = fichasesp::FichaEspecialidade(f, a, receita::assinatura(a.responsavel));
    if (mostraImpressao) mostraImpressao(doc);
    else receita::mostra(doc, false);
}
