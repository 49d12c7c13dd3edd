/*
 * Adds three buttons to the prescription window and carries out their actions: copying the
 * prescription on screen, registering it as a model and opening the antimicrobial form.
 * BitBtn2Click and GeraDoModelo both fill a PedidoCopia, pass it to CopiaPrescricao, show the
 * result with AbrePrescricao and then run copiaAvisaProdutos. That order matters, because the date
 * given to the warnings is read from janela->NotaMed once it holds the new prescription. Dialogs
 * are created on first use as children of the window and found again by object name, so one
 * instance serves later calls.
 */
#include "prescription/CopiaPrescricaoJanela.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <exception>
#include <optional>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/CopiaPrescricao.h"
#include "prescription/MedicacaoRegras.h"
#include "prescription/PrescricaoModelo.h"
#include "prescription/IncPrescricao.h"
#include "prescription/CCIH.h"
#include "prescription/CCIHRegras.h"

namespace prescricaocopia {

namespace {

// Tests the pointer first, then active, then the rows, so a null or closed dataset simply counts
// as having no row.
bool copiaTemLinha(db::DataSet* ds) { return ds && ds->active() && !ds->isEmpty(); }

bool copiaSimNao(const QString& texto) { return ui::showMessage(ui::MsgKind::Warning, texto, ui::Buttons::YesNo) == ui::Answer::Yes; }

QPushButton* copiaBotao(TCad_PrescricaoMed* janela, QHBoxLayout* linha, const char* nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, linha->parentWidget());
    botao->setObjectName(QLatin1String(nome));
    // Push buttons in a dialog are auto-default, so Enter in a field could press one; turning this
    // off keeps Enter from starting a copy.
    botao->setAutoDefault(false);
    linha->addWidget(botao);
    Q_UNUSED(janela);
    return botao;
}

int copiaUsuario() { return Sessao().UsuarioEmUso.trimmed().toInt(); }

// The warnings about the copy's products: the pharmacy's alert of the
// attendance, stock (SemSaldo), antimicrobial forms (CCIHOBRIGATORIO) and
// the patient's allergies. The copy is already whole; these only inform.
void copiaAvisaProdutos(TCad_PrescricaoMed* janela, int nota, int atendimento, int paciente, const QDateTime& dataHora, bool doModelo = false)
{
    TSGBD& s = *SGBD();
    if (doModelo) {
        // A prescription from a model is only compared with the patient's allergies.
        if (!s.Almoxa) return;
        db::Query kits(s.Fatura, s.TransFatura);
        kits.setSql(QStringLiteral("SELECT DISTINCT N.A_KITS FROM NOTAMED2 N INNER JOIN PACOTE1 P ON (P.PACOTE = N.A_KITS) WHERE N.A_NOTAMED = :NOTA"));
        kits.setParam(QStringLiteral("NOTA"), nota);
        kits.open();
        for (; !kits.eof(); kits.next())
            for (const QString& sub :
                 prescricao::AlergiasDoKit(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, kits.field(0)->asInteger(), paciente))
                ui::error(QString::fromUtf8("Atenção!\rPaciente alergico a ") + sub);
        return;
    }
    db::Query alerta(s.Fatura, s.TransFatura);
    // Takes the newest type '9' row alone: if its text is blank no alert appears, even when an
    // older row has one.
    alerta.setSql(QStringLiteral("SELECT FIRST 1 OBSERVACAO FROM EVOLUCAOENF WHERE CODIGOCPS = :CPS AND TIPO = '9' ORDER BY EVOLUCAO DESC"));
    alerta.setParam(QStringLiteral("CPS"), atendimento);
    alerta.open();
    if (!alerta.isEmpty() && !alerta.field(0)->asString().trimmed().isEmpty())
        ui::warning(QStringLiteral("Alerta da Farmácia\r\r") + alerta.field(0)->asString());
    alerta.close();
    if (!s.Almoxa) return;
    // The two switches have opposite defaults: SemSaldo needs an explicit S, while CCIHOBRIGATORIO
    // is on for everything but N. A blank value therefore turns the first off and the second on.
    const bool semSaldo = LeParametro(QStringLiteral("SemSaldo")).trimmed() == QLatin1String("S");
    const bool ccih = LeParametro(QStringLiteral("CCIHOBRIGATORIO")).trimmed() != QLatin1String("N");
    db::Query itens(s.Fatura, s.TransFatura);
    itens.setSql(QStringLiteral("SELECT DISTINCT A_KITS FROM NOTAMED2 WHERE A_NOTAMED = :NOTA AND A_KITS > 0"));
    itens.setParam(QStringLiteral("NOTA"), nota);
    itens.open();
    for (; !itens.eof(); itens.next()) {
        const int pacote = itens.field(0)->asInteger();
        // A line names a kit, so it is expanded into its products: stock and antimicrobial forms
        // are looked at per product, allergies per kit after this loop.
        for (int produto : prescricao::ProdutosDoKit(*s.Fatura, *s.TransFatura, pacote)) {
            if (!semSaldo) continue;
            const prescricao::EstoqueProduto e = prescricao::LeEstoque(*s.Almoxa, *s.TransAlmoxa, produto);
            if (!e.temLinha) continue;
            if (const QString r = prescricao::TextoSemSaldo(produto, e); !r.isEmpty()) {
                ui::warning(r);
                return;
            }
            if (ccih && e.antibiotico)
                if (const QString a = prescricao::AvisoFichaAntibiotico(*s.Fatura, *s.TransFatura, atendimento, produto, dataHora);
                    !a.isEmpty()) {
                    // The copy's own spelling of the expired-form warning.
                    ui::warning(QString(a).replace(QString::fromUtf8("Ficha Atibiotíco Vencida"), QString::fromUtf8("Ficha Atibiótico Vencida")));
                    // An authorisation that ran out: its form is opened for a new one.
                    if (a.contains(QStringLiteral("Vencida"))) btCCIHClick(janela);
                }
        }
        for (const QString& sub : prescricao::AlergiasDoKit(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, pacote, paciente))
            ui::error(prescricao::TextoAlergia(sub));
    }
}

// Gives 0 when CPS1 has no such attendance.
int copiaPacienteDe(int atendimento)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

}  // namespace

// Call it once per window, after the bottom panel is built: each call adds another set of buttons,
// and without PanelBottom or its layoutAcoes row it returns quietly with none. The window is also
// the context object of the connections, so Qt drops them when it is destroyed.
void Liga(TCad_PrescricaoMed* janela)
{
    auto* painel = janela->controle<QFrame>("PanelBottom");
    // The second row of the bottom panel holds the actions on the prescription.
    auto* linha = painel ? painel->findChild<QHBoxLayout*>(QStringLiteral("layoutAcoes")) : nullptr;
    if (!linha) return;
    QPushButton* copia = copiaBotao(janela, linha, "BitBtn2", QStringLiteral("Copiar Prescrição"));
    QObject::connect(copia, &QPushButton::clicked, janela, ui::guarded([janela] { BitBtn2Click(janela); }));
    QPushButton* modelo = copiaBotao(janela, linha, "w_NovoModelo", QStringLiteral("Gostou? Colocar como Modelo"));
    QObject::connect(modelo, &QPushButton::clicked, janela, ui::guarded([janela] { w_NovoModeloClick(janela); }));
    QPushButton* ficha = copiaBotao(janela, linha, "btCCIH", QStringLiteral("Ficha CCIH"));
    QObject::connect(ficha, &QPushButton::clicked, janela, ui::guarded([janela] { btCCIHClick(janela); }));
}

// Goes through the refusals and questions first and calls CopiaPrescricao only after the last Yes,
// so each earlier return leaves no copy behind.
void BitBtn2Click(TCad_PrescricaoMed* janela)
{
    ExigeDireito(janela, "INCLUIR");
    db::DataSet* cab = janela->NotaMed;
    if (!copiaTemLinha(cab) || regra::inteiro(cab, "A_NOTAMED") <= 0) return;
    // CopiaPrescricao gets the key of the prescription and not this dataset, so edits still
    // pending here would be missing from the copy.
    if (cab->state() != db::State::Browse) {
        ui::warning(QStringLiteral("Grave ou cancele a prescrição antes de copiá-la."));
        return;
    }
    const int nota = regra::inteiro(cab, "A_NOTAMED");
    const int atendimento = regra::inteiro(cab, "CODIGOCPS");
    // This one only reminds; the copy goes on even when the treatment is missing.
    if (janela->habTratamentoPresc.trimmed() == QLatin1String("S") && regra::inteiro(cab, "TRATAMENTO") == 0)
        ui::warning(QStringLiteral("Atenção!!! Favor antes de Imprimir preencher o Tratamento"));
    if (LeParametro(QStringLiteral("CopiaPrescricaoInter")).trimmed() != QLatin1String("S") &&
        regra::tx(cab, "INTERCORRENCIA").trimmed() == QLatin1String("S")) {
        ui::warning(QStringLiteral("Atenção! Impossivel copiar intercorrência\rparametro=\"CopiaPrescricaoInter\""));
        return;
    }
    QString pergunta = QStringLiteral("Deseja realmente duplicar a prescricão do paciente?");
    auto* alta = janela->controle<QLabel>("w_Alta");
    // Any text in this label counts as a discharge. Depending on the parameter, the copy is
    // refused or the final question mentions the discharge.
    if (alta && !alta->text().trimmed().isEmpty()) {
        if (LeParametro(QStringLiteral("ProibeCopiaPrescricaoAlta")).trimmed() == QLatin1String("S")) {
            ui::warning(QStringLiteral("Paciente esta de Alta! Impossivel Cópia. Parametro=ProibeCopiaPrescricaoAlta"));
            return;
        }
        pergunta = QStringLiteral("Paciente esta de Alta! Deseja realmente duplicar a prescricão do paciente?");
    }
    janela->TaNaCopiaPrescricao = true;
    // The destructor clears the flag on every way out, including a No to a question and an
    // exception from the copy.
    struct Limpa {
        TCad_PrescricaoMed* j;
        ~Limpa() { j->TaNaCopiaPrescricao = false; }
    } limpa{janela};

    TSGBD& s = *SGBD();
    // An outpatient or emergency prescription goes to the patient's current admission.
    int destino = 0;
    {
        db::Query tipo(s.Fatura, s.TransFatura);
        tipo.setSql(QStringLiteral("SELECT C.CODIGOPLA, C.CODIGOPAC FROM CPS1 C WHERE C.CODIGOCPS = :CPS"));
        tipo.setParam(QStringLiteral("CPS"), atendimento);
        tipo.open();
        // Another attendance is looked for only when the plan code is below 3, and the patient's
        // highest CODIGOCPS decides. With attendance 100 on plan 1 and a latest attendance 120 on
        // plan 5, destino becomes 120; with 120 on plan 2 it stays 0 and the copy remains with
        // 100.
        if (!tipo.isEmpty() && tipo.field(0)->asInteger() < 3) {
            db::Query ultimo(s.Fatura, s.TransFatura);
            ultimo.setSql(QStringLiteral("SELECT FIRST 1 CODIGOCPS, CODIGOPLA FROM CPS1 WHERE CODIGOPAC = :PAC ORDER BY CODIGOCPS DESC"));
            ultimo.setParam(QStringLiteral("PAC"), tipo.field(1)->asInteger());
            ultimo.open();
            if (!ultimo.isEmpty() && ultimo.field(0)->asInteger() != atendimento && ultimo.field(1)->asInteger() > 2)
                destino = ultimo.field(0)->asInteger();
        }
    }
    {
        db::Query hoje(s.Fatura, s.TransFatura);
        // The cast drops the time of day, so a prescription dated 23:00 today still matches. Rows
        // with a NULL INTERCORRENCIA count as ordinary ones.
        hoje.setSql(QStringLiteral("SELECT COUNT(*), MIN(A_NOTAMED) FROM NOTAMED WHERE CODIGOCPS = :CPS AND "
                                   "(INTERCORRENCIA = 'N' OR INTERCORRENCIA IS NULL) AND CAST(DATAHORA AS DATE) = :DIA"));
        hoje.setParam(QStringLiteral("CPS"), atendimento);
        hoje.setParam(QStringLiteral("DIA"), QDate::currentDate());
        hoje.open();
        // COUNT without GROUP BY returns a row even when nothing matches, so field(0) needs no
        // test for an empty result.
        if (hoje.field(0)->asInteger() > 0) {
            if (LeParametro(QStringLiteral("ProibeCopiaDuplaPrescricao")).trimmed() == QLatin1String("S")) {
                copiaSimNao(QStringLiteral("Já existe Prescrição para o paciente nesta data. \rPrescrição nº ") + hoje.field(1)->asString() +
                            QStringLiteral("\rImpossivel copiar!\rParametro do sistema: ProibeCopiaDuplaPrescricao"));
                return;
            }
            if (!copiaSimNao(QStringLiteral("Já existe Prescrição para o paciente nesta data. Copiar mesmo assim?"))) return;
        }
    }
    // Asked even after a Yes to a second copy on the same day, so that case takes two
    // confirmations.
    if (!copiaSimNao(pergunta)) return;

    prescricao::PedidoCopia p;
    p.nota = nota;
    p.usuario = copiaUsuario();
    // 0 means no other attendance was chosen; cps below then falls back to the one on screen.
    p.atendimento = destino;
    p.medico = Dados()->medicoatualsistema.trimmed().toInt();
    p.inicioPrescricao = LeParametro(QStringLiteral("inicioprescricao"));
    p.ip = Arquivos::IPEstacao;
    p.versao = Arquivos::VersaoSistema;
    p.agora = QDateTime::currentDateTime();
    const int novo = prescricao::CopiaPrescricao(*s.Fatura, p);
    janela->AbrePrescricao(novo);
    const int cps = destino > 0 ? destino : atendimento;
    // Must follow AbrePrescricao so that DATAHORA is the copy's own. The patient is read from the
    // attendance that received the copy.
    copiaAvisaProdutos(janela, novo, cps, copiaPacienteDe(cps), regra::data(janela->NotaMed, "DATAHORA"));
    ui::information(QStringLiteral("Cópia Realizada com sucesso"));
}

void w_NovoModeloClick(TCad_PrescricaoMed* janela)
{
    ExigeDireito(janela, "INCLUIR");
    db::DataSet* cab = janela->NotaMed;
    if (!copiaTemLinha(cab) || regra::inteiro(cab, "A_NOTAMED") <= 0) return;
    // One registry for the window's life.
    auto* modelos = janela->findChild<TPrescricaoModelo*>(QStringLiteral("PrescricaoModelo"));
    if (!modelos) {
        modelos = new TPrescricaoModelo(janela);
        modelos->setObjectName(QStringLiteral("PrescricaoModelo"));
    }
    // Set on every click, as the reused dialog still holds the prescription of the previous one.
    modelos->w_Prescricao = regra::inteiro(cab, "A_NOTAMED");
    modelos->abre();
    modelos->exec();
}

// Follows the path of BitBtn2Click without its questions: the model is the source prescription and
// the attendance comes from the caller. A model or attendance that is not positive gives 0 without
// a message, a failed copy gives 0 after one.
int GeraDoModelo(TCad_PrescricaoMed* janela, int modelo, int atendimento)
{
    if (modelo <= 0 || atendimento <= 0) return 0;
    prescricao::PedidoCopia p;
    p.nota = modelo;
    p.usuario = copiaUsuario();
    p.atendimento = atendimento;
    p.medico = Dados()->medicoatualsistema.trimmed().toInt();
    // Under PrescricaoModeloSomenteCopia the copy keeps the procedure's dates;
    // it still belongs to the chosen attendance, never to the model's patient.
    if (LeParametro(QStringLiteral("PrescricaoModeloSomenteCopia")).trimmed() != QLatin1String("S"))
        p.inicioPrescricao = LeParametro(QStringLiteral("inicioprescricao"));
    p.ip = Arquivos::IPEstacao;
    p.versao = Arquivos::VersaoSistema;
    p.agora = QDateTime::currentDateTime();
    int novo = 0;
    // The try covers the copy alone: a later failure in opening or checking the new prescription
    // must not be reported as a failed generation, since the copy exists by then.
    try {
        novo = prescricao::CopiaPrescricao(*SGBD()->Fatura, p);
    } catch (const std::exception&) {
        // Nothing of the copy was stored; the prescription on screen stays.
        ui::error(QStringLiteral("Ocorreu um erro na Geração da Prescrição Baseada em Modelo"));
        return 0;
    }
    janela->AbrePrescricao(novo);
    copiaAvisaProdutos(janela, novo, atendimento, copiaPacienteDe(atendimento), regra::data(janela->NotaMed, "DATAHORA"), true);
    ui::information(QStringLiteral("Cópia Realizada com sucesso da prescrição.\rProntuário ") + QString::number(atendimento));
    return novo;
}

// Generates only after the modal dialog was accepted with a positive attendance. The key from
// GeraDoModelo is dropped, because that function shows its own success or error message.
void Modelo1Click(TCad_PrescricaoMed* janela, int modelo, const QString& titulo, int atendimento)
{
    // The patient's name stays hidden while the dialog is open, however it ends.
    QWidget* nome = janela->controle<QWidget>("w_NomePaciente");
    // Read before hide(), so a name that was already hidden is not brought back by the destructor
    // of Mostra.
    const bool visivel = nome && nome->isVisible();
    if (nome) nome->hide();
    struct Mostra {
        QWidget* w;
        bool v;
        ~Mostra() { if (w && v) w->show(); }
    } mostra{nome, visivel};
    auto* dialogo = janela->findChild<TIncPrescricao*>(QStringLiteral("IncPrescricao"));
    if (!dialogo) {
        dialogo = new TIncPrescricao(janela);
        dialogo->setObjectName(QStringLiteral("IncPrescricao"));
    }
    dialogo->w_Prescricao->setText(QString::number(modelo));
    dialogo->w_Modelo->setText(titulo);
    if (atendimento > 0) dialogo->w_Paciente->setText(QString::number(atendimento));
    if (dialogo->exec() != QDialog::Accepted || dialogo->atendimento() <= 0) return;
    GeraDoModelo(janela, modelo, dialogo->atendimento());
}

namespace {

// One form for the window's life.
TCCIH* copiaFichaCCIH(TCad_PrescricaoMed* janela)
{
    auto* ficha = janela->findChild<TCCIH*>(QStringLiteral("CCIH"));
    if (!ficha) {
        ficha = new TCCIH(janela);
        ficha->setObjectName(QStringLiteral("CCIH"));
    }
    // Refreshed on each call, because the reused form may still carry the name of the patient
    // shown before.
    ficha->NomePaciente = janela->Nome_Paciente;
    return ficha;
}

}  // namespace

// Prepares the request before the modal loop starts and looks at the dataset only after it ends. A
// request without a positive attendance opens nothing.
void AbreFichaDoMedicamento(TCad_PrescricaoMed* janela, const ccih::PedidoMedicamento& pedido)
{
    if (pedido.atendimento <= 0) return;
    TCCIH* ficha = copiaFichaCCIH(janela);
    ficha->PreparaPedidoDoMedicamento(pedido);
    ficha->exec();
    // Closed without confirming: the change under way is dropped.
    if (ficha->ccih->active() && ficha->ccih->state() != db::State::Browse) ficha->ccih->cancel();
}

// Also called by copiaAvisaProdutos for an expired form; the window already shows the new
// prescription then, so the form opens on the copy's keys.
void btCCIHClick(TCad_PrescricaoMed* janela)
{
    db::DataSet* cab = janela->NotaMed;
    if (!copiaTemLinha(cab)) return;
    // Shown without waiting.
    TCCIH* ficha = copiaFichaCCIH(janela);
    ficha->abre(regra::inteiro(cab, "CODIGOCPS"), regra::inteiro(cab, "A_NOTAMED"));
    ficha->show();
}

}  // namespace prescricaocopia
