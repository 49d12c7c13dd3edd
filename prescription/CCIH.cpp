#include "prescription/CCIH.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/CCIHRegras.h"
#include "prescription/Ficha_CCIH.h"
#include "ui_CCIH.h"

namespace {

// Slot n (1..5): its columns.
QString ccihCol(const char* base, int slot, bool sufixoSlot)
{
    // Codes, names, doses and routes carry 1..4 from the second slot; starts,
    // days and ends carry the slot number.
    if (sufixoSlot) return QLatin1String(base) + QString::number(slot);
    return slot == 1 ? QLatin1String(base) : QLatin1String(base) + QString::number(slot - 1);
}

const char* const kCcihComorbidades[] = {"DM", "IRENAL", "HAS", "CORTICOIDE", "QUIMOTERAPIA", "OUTRA"};
const char* const kCcihCulturas[] = {"NENHUMA", "URINA", "SANGUE", "FERIDACIRURGICA", "LIQUOR", "SECRETRAQUEAL",
                                     "LAVADOBRONCOALVEOLAR", "OUTROS", "PONTACATETER"};
const char* const kCcihInfeccoes[][2] = {{"1", "ITR"}, {"2", "ITU"}, {"3", "INF. DO SÍTIO CIRRURGICO"}, {"4", "SEPSE"},
                                         {"5", "SEPSE SEVERA"}, {"6", "PELE"}, {"7", "OSTEOMIELITE"}, {"8", "TRATO GASTRO-INTESTINAL"},
                                         {"9", "MENINGITE"}, {"A", "CONDUTOR AUDITIVO"}, {"B", "IVAS"}, {"C", "LEPTOSPIROSE"}};

QStringList ccihVias()
{
    return {QStringLiteral("Auricular"), QStringLiteral("Gastrostomia"), QStringLiteral("Nasal"), QStringLiteral("I.M."),
            QStringLiteral("I.V."), QString::fromUtf8("Inalatória"), QStringLiteral("Ocular"), QStringLiteral("Oral"),
            QStringLiteral("Retal"), QStringLiteral("Sonda Enteral"), QString::fromUtf8("Sub-Cutânea"), QStringLiteral("Sub-Lingual"),
            QString::fromUtf8("Tópico"), QStringLiteral("Vaginal"), QStringLiteral("Vulvar"), QString::fromUtf8("Sonda Naso-Gástrica")};
}

QStringList ccihColunas()
{
    QStringList c{QStringLiteral("CPS"), QStringLiteral("PRESCRICAO"), QStringLiteral("DATA"), QStringLiteral("NOMEPAC"),
                  QStringLiteral("CID1"), QStringLiteral("MEDICORESP"), QStringLiteral("MEDICOCCIH"), QStringLiteral("CRMCCIH"),
                  QStringLiteral("USOTERAPEUTICO"), QStringLiteral("USOPROFILATICO"), QStringLiteral("TIPOINFECCAO"),
                  QStringLiteral("PATOGENO1"), QStringLiteral("PROCEDIMENTO"), QStringLiteral("DIAGNOSTICO"), QStringLiteral("PESO"),
                  QStringLiteral("CREATININA1"), QStringLiteral("DATAINICIO"), QStringLiteral("DATAFINAL"), QStringLiteral("PARECER2"),
                  QStringLiteral("VALIDADE"), QStringLiteral("USER1"), QStringLiteral("USER2")};
    for (int i = 1; i <= 5; ++i)
        for (const char* b : {"CODIGOMED", "ANTIMICROBIANO", "DOSEDIARIA", "VIA"}) c << ccihCol(b, i, false);
    for (int i = 1; i <= 5; ++i)
        for (const char* b : {"INICIO", "TEMPO", "FINAL"}) c << ccihCol(b, i, true);
    for (const char* x : kCcihComorbidades) c << QLatin1String(x);
    for (const char* x : kCcihCulturas) c << QLatin1String(x);
    return c;
}

}  // namespace

TCCIH::TCCIH(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCCIH>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    ccih = new db::DataSet(s.Fatura, s.TransFatura, this);
    ccih->setObjectName(QStringLiteral("ccih"));
    ccih->setSql(QStringList{QStringLiteral("SELECT * FROM CCIH"), QStringLiteral("WHERE CPS = :CPS"), QStringLiteral("ORDER BY INDICE DESC")});
    ccih->keyFields = QStringLiteral("INDICE");
    const QStringList colunas = ccihColunas();
    QStringList valores, sets;
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    ccih->setInsertSql(QStringLiteral("INSERT INTO CCIH (INDICE, ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:INDICE, ") +
                       valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    ccih->setModifySql(QStringLiteral("UPDATE CCIH SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    ccih->setDeleteSql(QStringLiteral("DELETE FROM CCIH WHERE INDICE = :OLD_INDICE"));
    ccih->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CCIH"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    liga();
}

TCCIH::~TCCIH() = default;

void TCCIH::ImprimirClick()
{
    if (!ccih->active() || ccih->isEmpty() || regra::tx(ccih, "CPS").trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Preencha formulario antes de imprimir"));
        return;
    }
    if (!m_ficha) m_ficha = std::make_unique<TFicha_CCIH>();
    m_ficha->Indice = regra::inteiro(ccih, "INDICE");
    m_ficha->varcps = regra::tx(ccih, "CPS").trimmed();
    if (m_ui->CheckBox1->isChecked()) m_ficha->Print();
    m_ficha->Preview();
}

void TCCIH::liga()
{
    auto* fonte = new db::DataSource(ccih, this);
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } fixos[] = {{m_ui->w_Indice, "INDICE"},        {m_ui->w_PrescricaoCCIH, "PRESCRICAO"}, {m_ui->w_Cps, "CPS"},
                 {m_ui->w_Data, "DATA"},            {m_ui->w_DataFinal, "DATAFINAL"},       {m_ui->w_NomePac, "NOMEPAC"},
                 {m_ui->w_Cid, "CID1"},             {m_ui->w_Uso, "USOTERAPEUTICO"},        {m_ui->w_TipoInfeccao, "TIPOINFECCAO"},
                 {m_ui->w_Patogeno, "PATOGENO1"},   {m_ui->w_Procedimento, "PROCEDIMENTO"}, {m_ui->w_Diagnostico, "DIAGNOSTICO"},
                 {m_ui->w_Peso, "PESO"},            {m_ui->w_Creatinina, "CREATININA1"},    {m_ui->w_Parecer, "PARECER2"},
                 {m_ui->w_Validade, "VALIDADE"}};
    for (const auto& f : fixos) {
        f.e->setDataSource(fonte);
        f.e->setDataField(QLatin1String(f.campo));
    }
    for (ui::DBEdit* e : {m_ui->w_Indice, m_ui->w_PrescricaoCCIH, m_ui->w_Cps, m_ui->w_Data}) e->setReadOnly(true);
    for (int i = 1; i <= 5; ++i) {
        const struct {
            const char* nome;
            QString campo;
        } slot[] = {{"w_Codigo", ccihCol("CODIGOMED", i, false)}, {"w_Nome", ccihCol("ANTIMICROBIANO", i, false)},
                    {"w_Dose", ccihCol("DOSEDIARIA", i, false)},  {"w_Inicio", ccihCol("INICIO", i, true)},
                    {"w_Tempo", ccihCol("TEMPO", i, true)},       {"w_Final", ccihCol("FINAL", i, true)}};
        for (const auto& c : slot) {
            auto* e = findChild<ui::DBEdit*>(QLatin1String(c.nome) + QString::number(i));
            e->setDataSource(fonte);
            e->setDataField(c.campo);
        }
        findChild<ui::DBEdit*>(QStringLiteral("w_Nome%1").arg(i))->setEnabled(false);
        connect(findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(i)), &QLineEdit::editingFinished, this,
                ui::guarded([this, i] { produtoSaiu(i); }));
        connect(findChild<ui::DBEdit*>(QStringLiteral("w_Tempo%1").arg(i)), &QLineEdit::editingFinished, this,
                ui::guarded([this, i] { diasSaiu(i); }));
        auto* via = findChild<QComboBox*>(QStringLiteral("w_Via%1").arg(i));
        via->addItems(ccihVias());
        const QString campoVia = ccihCol("VIA", i, false);
        connect(via, &QComboBox::currentTextChanged, this, [this, campoVia](const QString& t) {
            if (!m_mostrando) escreve(campoVia.toLatin1().constData(), t);
        });
    }
    for (const auto& inf : kCcihInfeccoes)
        m_ui->w_Infeccao->addItem(QString::fromUtf8(inf[1]), QLatin1String(inf[0]));
    connect(m_ui->w_Infeccao, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_mostrando) escreve("USOPROFILATICO", m_ui->w_Infeccao->currentData());
    });
    QList<const char*> marcas;
    for (const char* c : kCcihComorbidades) marcas << c;
    for (const char* c : kCcihCulturas) marcas << c;
    for (const char* c : marcas) {
        auto* caixa = findChild<QCheckBox*>(QStringLiteral("cb_") + QLatin1String(c));
        connect(caixa, &QCheckBox::toggled, this, [this, c](bool v) {
            if (m_mostrando) return;
            escreve(c, v ? QStringLiteral("S") : QStringLiteral("N"));
            if (qstrcmp(c, "IRENAL") == 0) m_ui->GroupClearance->setVisible(v);
        });
    }
    for (ui::DBEdit* e : {m_ui->w_Peso, m_ui->w_Creatinina})
        connect(e, &QLineEdit::editingFinished, this, ui::guarded([this] { calculaClearance(); }));

    ccih->onNewRecord = [this](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "CPS", NumeroCPS);
        regra::poe(&ds, "PRESCRICAO", NumeroPrescricao);
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "INICIO1", agora.date());
        regra::poe(&ds, "MEDICORESP", Sessao().UsuarioEmUso.trimmed());
        if (const auto nome = ccih::NomeUsuario(*SGBD()->Fatura, *SGBD()->TransFatura, Sessao().UsuarioEmUso.trimmed().toInt()))
            regra::poe(&ds, "MEDICOCCIH", nome->left(40));
        regra::poe(&ds, "NOMEPAC", NomePaciente.left(100));
        regra::poe(&ds, "DATAINICIO", agora);
    };
    ccih->beforePost = [](db::DataSet& ds) {
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        if (regra::tx(&ds, "USER1").trimmed().isEmpty()) regra::poe(&ds, "USER1", usuario);
        else regra::poe(&ds, "USER2", usuario);
    };
    ccih->beforeEdit = [this](db::DataSet& ds) {
        TSGBD& s = *SGBD();
        const ccih::Pedido p{regra::inteiro(&ds, "USER1"), regra::inteiro(&ds, "PRESCRICAO")};
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        const ccih::Guarda g = ccih::GuardaAlteracao(
            p, m_ui->PageControl1->currentWidget() == m_ui->TabParecer, usuario,
            ccih::NomeUsuario(*s.Fatura, *s.TransFatura, usuario).value_or(QString()), NumeroPrescricao,
            p.user1 ? ccih::NomeUsuario(*s.Fatura, *s.TransFatura, p.user1) : std::nullopt,
            LeParametro(QStringLiteral("CCIHUsuarioLiberado")).trimmed() == QLatin1String("S"));
        if (!g.mensagem.isEmpty()) ui::information(g.mensagem);
        if (!g.permite) throw db::Abort();
    };
    ccih->beforeDelete = [this](db::DataSet& ds) {
        TSGBD& s = *SGBD();
        const ccih::Pedido p{regra::inteiro(&ds, "USER1"), regra::inteiro(&ds, "PRESCRICAO")};
        const int usuario = Sessao().UsuarioEmUso.trimmed().toInt();
        const ccih::Guarda g = ccih::GuardaExclusao(p, m_ui->PageControl1->currentWidget() == m_ui->TabParecer, usuario,
                                                     ccih::NomeUsuario(*s.Fatura, *s.TransFatura, usuario).value_or(QString()),
                                                     p.user1 ? ccih::NomeUsuario(*s.Fatura, *s.TransFatura, p.user1) : std::nullopt);
        if (!g.mensagem.isEmpty()) ui::information(g.mensagem);
        if (!g.permite) throw db::Abort();
    };
    ccih->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    ccih->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    connect(fonte, &db::DataSource::stateChanged, this, [this, fonte] {
        if (fonte->dataSet()) botoes();
    });
    connect(fonte, &db::DataSource::recordChanged, this, [this, fonte] {
        if (fonte->dataSet()) mostraLinha();
    });
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] { ccih->edit(); }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([this] { ccih->cancel(); }));
    connect(m_ui->Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
}

void TCCIH::escreve(const char* campo, const QVariant& valor)
{
    if (!ccih->active() || (ccih->isEmpty() && ccih->state() == db::State::Browse)) return;
    if (ccih->state() == db::State::Browse) ccih->edit();
    regra::poe(ccih, campo, valor);
}

void TCCIH::abre(int cps, int prescricao)
{
    NumeroCPS = cps;
    NumeroPrescricao = prescricao;
    if (ccih->active() && ccih->state() != db::State::Browse) ccih->cancel();
    ccih->close();
    ccih->setParam(QStringLiteral("CPS"), cps);
    ccih->open();
    mostraLinha();
    botoes();
}

void TCCIH::mostraLinha()
{
    m_mostrando = true;
    const bool linha = ccih->active() && !ccih->isEmpty();
    for (int i = 1; i <= 5; ++i) {
        auto* via = findChild<QComboBox*>(QStringLiteral("w_Via%1").arg(i));
        via->setCurrentText(linha ? regra::tx(ccih, ccihCol("VIA", i, false).toLatin1().constData()).trimmed() : QString());
    }
    const QString inf = linha ? regra::tx(ccih, "USOPROFILATICO").trimmed() : QString();
    m_ui->w_Infeccao->setCurrentIndex(m_ui->w_Infeccao->findData(inf));
    QList<const char*> marcas;
    for (const char* c : kCcihComorbidades) marcas << c;
    for (const char* c : kCcihCulturas) marcas << c;
    for (const char* c : marcas)
        findChild<QCheckBox*>(QStringLiteral("cb_") + QLatin1String(c))->setChecked(linha && regra::tx(ccih, c).trimmed() == QLatin1String("S"));
    m_ui->GroupClearance->setVisible(linha && regra::tx(ccih, "IRENAL").trimmed() == QLatin1String("S"));
    m_mostrando = false;
}

void TCCIH::botoes()
{
    const bool navegando = ccih->active() && ccih->state() == db::State::Browse;
    m_ui->Incluir->setEnabled(navegando);
    m_ui->Alterar->setEnabled(navegando && !ccih->isEmpty());
    m_ui->Excluir->setEnabled(navegando && !ccih->isEmpty());
    m_ui->Confirmar->setEnabled(!navegando);
    m_ui->Cancelar->setEnabled(!navegando);
    m_ui->Imprimir->setEnabled(navegando);
    m_ui->w_Estado->setText(ccih->state() == db::State::Insert ? QStringLiteral("Incluindo...")
                            : ccih->state() == db::State::Edit ? QStringLiteral("Editando...")
                                                               : QStringLiteral("Navegando..."));
}

void TCCIH::IncluirClick()
{
    ccih->append();
    m_ui->PageControl1->setCurrentWidget(m_ui->TabPadrao);
}

bool TCCIH::produtoSaiu(int slot)
{
    auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_Codigo%1").arg(slot));
    if (ccih->state() == db::State::Browse || e->text().trimmed().isEmpty()) return true;
    const auto nome = ccih::NomeProduto(*SGBD()->Fatura, *SGBD()->TransFatura, e->text());
    if (!nome) {
        ui::warning(QString::fromUtf8("Produto não encontrado"));
        e->setFocus();
        return false;
    }
    e->commit();
    regra::poe(ccih, ccihCol("ANTIMICROBIANO", slot, false).toLatin1().constData(), *nome);
    return true;
}

bool TCCIH::diasSaiu(int slot)
{
    auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_Tempo%1").arg(slot));
    if (ccih->state() == db::State::Browse || e->text().trimmed().isEmpty()) return true;
    if (const QString r = ccih::RecusaDias(e->text()); !r.isEmpty()) {
        ui::warning(r);
        e->setFocus();
        return false;
    }
    e->commit();
    const QDate inicio = regra::data(ccih, ccihCol("INICIO", slot, true).toLatin1().constData()).date();
    const QDate fim = ccih::FinalDoTratamento(inicio, e->text().trimmed().toInt());
    if (fim.isValid()) regra::poe(ccih, ccihCol("FINAL", slot, true).toLatin1().constData(), fim);
    return true;
}

void TCCIH::calculaClearance()
{
    if (m_ui->w_Peso->text().trimmed().isEmpty() || m_ui->w_Creatinina->text().trimmed().isEmpty()) return;
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT P.NASC, P.SEXO FROM PACIENTE P INNER JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC) WHERE C.CODIGOCPS = :CPS"));
    p.setParam(QStringLiteral("CPS"), regra::inteiro(ccih, "CPS"));
    p.open();
    if (p.isEmpty()) return;
    const QDate referencia = regra::data(ccih, "DATA").isValid() ? regra::data(ccih, "DATA").date() : QDate::currentDate();
    const int idade = core::CalculaIdade(p.field(0)->asDateTime().date(), referencia);
    const ccih::Clearance c = ccih::ClearanceEstimado(idade, QLocale::c().toDouble(m_ui->w_Peso->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'))),
                                                      QLocale::c().toDouble(m_ui->w_Creatinina->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'))),
                                                      p.field(1)->asString());
    if (!c.valor) {
        m_ui->w_Resultado->clear();
        ui::warning(c.recusa);
        return;
    }
    m_ui->w_Resultado->setText(QString::number(*c.valor, 'f', 1));
}

void TCCIH::ConfirmarClick()
{
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (!e->commit()) return;
    QList<ccih::Slot> slots;
    for (int i = 1; i <= 5; ++i)
        slots << ccih::Slot{regra::tx(ccih, ccihCol("CODIGOMED", i, false).toLatin1().constData()),
                            findChild<QComboBox*>(QStringLiteral("w_Via%1").arg(i))->currentText(),
                            regra::data(ccih, ccihCol("INICIO", i, true).toLatin1().constData()).date(),
                            regra::data(ccih, ccihCol("FINAL", i, true).toLatin1().constData()).date()};
    if (const QString r = ccih::RecusaConfirmacao(slots, LeParametro(QStringLiteral("ObgdataTratCCIH")).trimmed() == QLatin1String("S"));
        !r.isEmpty()) {
        ui::warning(r);
        return;
    }
    ccih->post();
    abre(NumeroCPS, NumeroPrescricao);
}

void TCCIH::ExcluirClick()
{
    if (!ccih->active() || ccih->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    ccih->remove();
}
