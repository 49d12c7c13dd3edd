/*
 * Adds an action panel beside the tab pages of the physician's record window and carries out what
 * its buttons do: prescriptions, risk classification, follow-up appointments, help and the
 * charging of procedures. Liga builds the panel and ties each button to a free function that
 * receives the window. Those functions share state through the global data modules: most read the
 * current attendance from the CPS1 data set and check first that it has a row. Both charging
 * buttons end in CobraProcedimentoSUS, and both risk-classification buttons open the same dialog.
 * FixaCPS moves the shared attendance, so it has to run before whatever depends on the new one.
 */
#include "physician_record/Cad_CPSMedAcoes.h"

#include <QtCore/QDateTime>
#include <QtCore/QMetaObject>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtCore/QTimer>

#include "attendance/xClasseRisco.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/DialogoProprio.h"

namespace acoesmed {

// When set, this function shows the dialog in place of QDialog::exec and supplies the result code.
// While it is empty, the dialog runs modally as usual.
std::function<int(QDialog*)> mostraDialogo;

namespace {

db::DataSet* acoesMedCps1() { return DadosAtendimento()->CPS1; }

// Guards the handlers that read CPS1 fields: the data set must be open and hold at least one row.
bool acoesMedTemAtendimento()
{
    db::DataSet* c = acoesMedCps1();
    return c->active() && !c->isEmpty();
}

QPushButton* acoesMedBotao(QWidget* pai, QBoxLayout* layout, const char* nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QPushButton(texto, pai);
    // The object name is what findChild looks up, so it has to stay unique within the window.
    b->setObjectName(QLatin1String(nome));
    // Inside a QDialog push buttons are auto-default, and Enter could then press one of them by
    // accident.
    b->setAutoDefault(false);
    if (!dica.isEmpty()) b->setToolTip(dica);
    layout->addWidget(b);
    return b;
}

int acoesMedDialogo(QDialog* d) { return mostraDialogo ? mostraDialogo(d) : d->exec(); }

// The risk-classification dialog, created once with the window as owner.
void acoesMedClasseRisco(TCad_CPSMed* janela)
{
    // Closing and reopening runs the query again, so the dialog starts from current rows and not
    // from those of an earlier attendance.
    DadosAtendimento()->CPSOBS->close();
    DadosAtendimento()->CPSOBS->open();
    auto* dialogo = ui::dialogoProprio<TClasseRisco>(janela);
    acoesMedDialogo(dialogo);
}

}  // namespace

// Gives an empty string when the parameter is blank, which callers take as "no help available".
// One trailing slash is cut before the path is joined: both "srv" and "srv/" give
// "srv/manual/relatorio.asp?INDICE=229".
QString EnderecoAjuda()
{
    const QString host = LeParametro(QStringLiteral("EnderecoManual")).trimmed();
    if (host.isEmpty()) return QString();
    return (host.endsWith(u'/') ? host.chopped(1) : host) + QStringLiteral("/manual/relatorio.asp?INDICE=229");
}

// Meant to run once per window, after its form is built, since a second call would add another
// panel and connect the buttons twice. PageControl1 and TabAtendidos must exist and sit in box
// layouts. The patient header and the buttons lancaobservacao and sutura may be absent and are
// then skipped.
void Liga(TCad_CPSMed* janela)
{
    // The side panel beside the record's pages.
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* pagina = paginas->parentWidget();
    auto* layoutPagina = qobject_cast<QBoxLayout*>(pagina->layout());
    auto* cabecalho = janela->findChild<QWidget*>(QStringLiteral("PanelCabecalhoPaciente"));
    if (cabecalho) layoutPagina->removeWidget(cabecalho);
    // The index is taken after the header has left the layout and before the pages do. With the
    // header at 0 and the pages at 1, removing the header moves the pages to 0, and the new row is
    // later inserted at 0, exactly where the pages were.
    const int posicao = layoutPagina->indexOf(paginas);
    layoutPagina->removeWidget(paginas);
    auto* linha = new QHBoxLayout;
    linha->addWidget(paginas, 1);
    auto* painel = new QFrame(pagina);
    painel->setObjectName(QStringLiteral("PainelAcoes"));
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setMaximumWidth(170);
    auto* coluna = new QVBoxLayout(painel);
    // The patient's photo and the attendance's fields head the panel.
    if (cabecalho) {
        cabecalho->setParent(painel);
        coluna->addWidget(cabecalho);
    }
    auto* titulo = new QLabel(QStringLiteral("Prescrição Médica"), painel);
    titulo->setObjectName(QStringLiteral("LabelPrescricaoMedica"));
    coluna->addWidget(titulo);
    QPushButton* gerar = acoesMedBotao(painel, coluna, "Button1", QStringLiteral("Gerar"));
    // Only where this installation has the prescription window.
    gerar->setVisible(ui::windowRegistry().contains(QStringLiteral("TCad_PrescricaoMed")));
    QPushButton* risco = acoesMedBotao(painel, coluna, "BtClassificacaoRisco", QStringLiteral("Classificação de Risco"));
    QPushButton* retorno = acoesMedBotao(painel, coluna, "BitBtn13", QStringLiteral("Retorno"));
    QPushButton* ajuda = acoesMedBotao(painel, coluna, "SpeedButton10", QStringLiteral("Ajuda do sistema"));
    // Visibility is settled once, while the panel is built. A help address configured later shows
    // the button only when the window is built again.
    ajuda->setVisible(!EnderecoAjuda().isEmpty());
    coluna->addStretch();
    linha->addWidget(painel);
    layoutPagina->insertLayout(posicao, linha, 1);

    // "Visualizar Ficha de Classificação de Risco" under the attended list.
    auto* atendidos = janela->findChild<QWidget*>(QStringLiteral("TabAtendidos"));
    QPushButton* visualizar = acoesMedBotao(atendidos, qobject_cast<QBoxLayout*>(atendidos->layout()), "SpeedButton32",
                                            QStringLiteral("Visualizar Ficha de Classificação de Risco"));

    const auto liga = [janela](QPushButton* b, std::function<void()> f) {
        // The window is the context object of the connection, so Qt drops the connection when the
        // window is destroyed and the captured pointer is not used after that.
        QObject::connect(b, &QPushButton::clicked, janela, ui::guarded(std::move(f)));
    };
    liga(gerar, [janela] { Button1Click(janela); });
    liga(risco, [janela] { BtClassificacaoRiscoClick(janela); });
    liga(retorno, [janela] { BitBtn13Click(janela); });
    liga(ajuda, [] { SpeedButton10Click(); });
    liga(visualizar, [janela] { SpeedButton32Click(janela); });
    if (auto* obs = janela->findChild<QPushButton*>(QStringLiteral("lancaobservacao"))) {
        obs->setToolTip(QStringLiteral("Cobrar o código de Observação Médica"));
        liga(obs, [janela] { lancaobservacaoClick(janela); });
    }
    if (auto* sutura = janela->findChild<QPushButton*>(QStringLiteral("sutura"))) liga(sutura, [janela] { suturaClick(janela); });
}

// Checks run in a fixed order and the first failure ends them, so the user sees one message at a
// time: discharge, elective attendance, missing professional link, missing CID. Without a current
// attendance it refuses silently.
bool PodeGerarPrescricao(TCad_CPSMed* janela)
{
    if (!acoesMedTemAtendimento()) return false;
    db::DataSet* c = acoesMedCps1();
    const QString xPrescricaoAmb = LeParametro(QStringLiteral("PrescricaoAmb"));
    if (!regra::nulo(c, "DATASAIDA")) {
        ui::error(QStringLiteral("Paciente de Alta, impossivel Gerar uma prescrição"));
        return false;
    }
    // Plan code "1" is the elective attendance named in the message. It is let through only when
    // the parameter PrescricaoAmb is exactly "S"; a blank parameter refuses it.
    if (xPrescricaoAmb != QLatin1String("S") && regra::tx(c, "CODIGOPLA").trimmed() == QLatin1String("1")) {
        ui::error(QStringLiteral("Atenção a Ficha de Atendimento foi criada como tipo de Atendimento\rEletivo. Favor modificar a ficha de "
                                 "atendimento para Emergência, para\rque possa ser gerada uma prescrição medica. Entrar em contato com a "
                                 "Recepção"));
        return false;
    }
    const QString medico = Dados()->medicoatualsistema.trimmed();
    if (medico.isEmpty() || medico == QLatin1String("0")) {
        ui::error(QStringLiteral("Usuário sem vinculo com profissional. \rFavor criar vinculo no cadastro do usuário"));
        return false;
    }
    // The parameter is kept on the window after the first read, so a change to it takes effect in
    // a newly opened window. An empty value is not remembered and is read again on the next call.
    if (janela->xExigeCIDAtendimentoProf.isEmpty())
        janela->xExigeCIDAtendimentoProf = LeParametro(QStringLiteral("ExigeCIDAtendimentoProf"));
    // Only "N" waives the CID. A parameter that is missing or holds anything else makes it
    // mandatory.
    if (janela->xExigeCIDAtendimentoProf != QLatin1String("N") && regra::nulo(c, "A_CID")) {
        ui::error(QStringLiteral("É necessário o preenchimento do CID\rAntes de prescrever, mesmo que seja\rum CID provisório"));
        if (janela->w_CID10) janela->w_CID10->setFocus();
        return false;
    }
    return true;
}

// Returns the number of the physician's prescription for this attendance on the given day, or 0
// when there is none. DATAHORA is cut to its date, so one written at 08:15 and one at 22:40 both
// match. With several on the day, the ordering makes the lowest number win.
int PrescricaoDoDia(int medico, int cps, const QDate& dia)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOTAMED FROM NOTAMED WHERE A_MEDICOS = :MEDICO AND CODIGOCPS = :CPS AND CAST(DATAHORA AS DATE) = :DIA "
                            "ORDER BY A_NOTAMED"));
    q.setParam(QStringLiteral("MEDICO"), medico);
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("DIA"), dia);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

int PrescricaoParaGerar(int medico, int cps)
{
    // Today's: on a stay of several days the admission day's is an old one,
    // and pressing again the same day must not start another.
    return PrescricaoDoDia(medico, cps, QDate::currentDate());
}

void Button1Click(TCad_CPSMed* janela)
{
    if (!PodeGerarPrescricao(janela)) return;
    db::DataSet* c = acoesMedCps1();
    // An insert or edit still open on the attendance is saved first, so the prescription does not
    // start from unsaved data. If the post throws, nothing below runs.
    if (c->state() != db::State::Browse) c->post();
    const int cps = regra::inteiro(c, "CODIGOCPS");
    // The record's timers stay stopped while the prescription is written.
    for (QTimer* t : {janela->TimerChamada, janela->TimerTempoAtend, janela->Captura, janela->AtualizaTempo})
        if (t) t->stop();
    ui::MainFrame* principal = ui::MainFrame::find();
    QWidget* prescricao = principal ? principal->openRegistered(QStringLiteral("TCad_PrescricaoMed")) : nullptr;
    if (!prescricao) return;
    // The attendance number goes to the window and to the shared data before either method below
    // is invoked, so both already find the right attendance.
    prescricao->setProperty("numeroprontuario", cps);
    Dados()->FixaCPS(QString::number(cps));
    const int nota = PrescricaoParaGerar(Dados()->medicoatualsistema.trimmed().toInt(), cps);
    // The prescription window starts a new prescription or shows the one of the day.
    if (nota == 0)
        QMetaObject::invokeMethod(prescricao, "ActIncluir");
    else
        QMetaObject::invokeMethod(prescricao, "AbrePrescricao", Q_ARG(int, nota));
    if (regra::tx(c, "CODIGOPLA").trimmed() == QLatin1String("2")) QMetaObject::invokeMethod(prescricao, "MostraMedicacoes");
}

void lancaobservacaoClick(TCad_CPSMed* janela)
{
    Q_UNUSED(janela);
    // Observation is charged only for agreement type 10; for other types the button does nothing
    // and shows no message.
    if (!acoesMedTemAtendimento() || TipoConvenioAtendimento() != 10) return;
    db::DataSet* c = acoesMedCps1();
    TSGBD& s = *SGBD();
    {
        db::Query anteriores(s.Fatura, s.TransFatura);
        // Searches all attendances of the patient, not just the current one, newest first, so the
        // date shown is that of the latest earlier charge. Attendances dated today are left out
        // and raise no question, and so are those without a date, because a comparison with NULL
        // is not true.
        anteriores.setSql(QStringLiteral(
            "SELECT CPS1.A_DATAFAT FROM CPS1 INNER JOIN CPS2 C2 ON (C2.CODIGOCPS2=CPS1.CODIGOCPS) WHERE CPS1.CODIGOPAC = :CODIGOPAC "
            "AND C2.GRUPOSUS = :GRUPO AND C2.CODIGOAMB = :CODIGO AND CAST(CPS1.A_DATAFAT AS DATE) <> CURRENT_DATE "
            "ORDER BY CPS1.A_DATAFAT DESC"));
        anteriores.setParam(QStringLiteral("CODIGOPAC"), regra::inteiro(c, "CODIGOPAC"));
        anteriores.setParam(QStringLiteral("GRUPO"), QLatin1String(GrupoObservacao));
        anteriores.setParam(QStringLiteral("CODIGO"), QLatin1String(CodigoObservacao));
        anteriores.open();
        // Anything but an explicit Yes, such as closing the message, leaves without charging.
        if (!anteriores.isEmpty() &&
            ui::showMessage(ui::MsgKind::Confirmation,
                            QStringLiteral("O paciente já tem um código de observação lançado: ") +
                                anteriores.field(0)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) +
                                QStringLiteral(", Por favor avaliar. Deseja Realmente continuar ?"),
                            ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
    }
    CobraProcedimentoSUS(QLatin1String(GrupoObservacao), QLatin1String(CodigoObservacao));
}

void suturaClick(TCad_CPSMed* janela)
{
    Q_UNUSED(janela);
    if (!acoesMedTemAtendimento() || TipoConvenioAtendimento() != 10) return;
    const QString codigo = LeParametro(QStringLiteral("CodigoSuturaMed")).trimmed();
    if (codigo.isEmpty()) return;
    // A full public-system code of ten digits is its group and the
    // procedure, as the observation's "03" and "01060029".
    if (codigo.size() == 10) CobraProcedimentoSUS(codigo.left(2), codigo.mid(2));
    else CobraProcedimentoSUS(QString(), codigo);
}

// Adds one item to the account of the current attendance, dated today and in the name of the
// logged-in physician. Callers must have checked that there is a current attendance. The physician
// is verified before the account is touched, so a refusal leaves no half-made row.
void CobraProcedimentoSUS(const QString& grupo, const QString& codigoAmb)
{
    db::DataSet* c = acoesMedCps1();
    TSGBD& s = *SGBD();
    const int medico = Dados()->medicoatualsistema.trimmed().toInt();
    QString especialidade;
    {
        db::Query prof(s.Fatura, s.TransFatura);
        prof.setSql(QStringLiteral("SELECT ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :MEDICO AND TIPOCONSELHO = 'CRM'"));
        prof.setParam(QStringLiteral("MEDICO"), medico);
        prof.open();
        // Only physicians charge the observation.
        if (prof.isEmpty()) {
            ui::error(QStringLiteral("Profissional não encontrado, ou você não é autorizado(a) a cobrar esse código!"));
            return;
        }
        especialidade = prof.field(0)->asString();
    }
    db::Query* convenio = DadosConvenios()->Convenio;
    if (!convenio->active()) convenio->open();
    // Agreement and attendance must point to the same CONVENIO before the item is added; the
    // search is skipped when they already agree.
    if (regra::inteiro(convenio, "CONVENIO") != regra::inteiro(c, "CONVENIO"))
        convenio->locate(QStringLiteral("CONVENIO"), {regra::inteiro(c, "CONVENIO")});
    db::DataSet* itens = DadosConta()->CPS2;
    itens->checkBrowseMode();
    itens->close();
    itens->open();
    itens->append();
    try {
        regra::poe(itens, "CODIGOCPS2", regra::inteiro(c, "CODIGOCPS"));
        // DATA takes the day at midnight while HORA takes the full moment: a charge at 14:30
        // stores 00:00 in the first and 14:30 of the same day in the second.
        regra::poe(itens, "DATA", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(itens, "HORA", QDateTime::currentDateTime());
        if (!grupo.isEmpty()) regra::poe(itens, "GRUPOSUS", grupo);
        regra::poe(itens, "CODIGOAMB", codigoAmb);
        regra::poe(itens, "A_MEDICOS", medico);
        regra::poe(itens, "ESPECIALIDADE", especialidade);
        itens->post();
    } catch (...) {
        // The account stays as it was; the row is dropped without a word.
        os::logSwallowed("acoesmed::CobraProcedimentoSUS");
        // A failure in a field or in the post can leave the new row pending. Cancelling discards
        // it, so a later post cannot save it by mistake.
        if (itens->state() != db::State::Browse) itens->cancel();
        return;
    }
    ui::information(QStringLiteral("Cobrança Efetuada com sucesso!"));
}

void BtClassificacaoRiscoClick(TCad_CPSMed* janela)
{
    if (!acoesMedTemAtendimento() || regra::tx(acoesMedCps1(), "CODIGOCPS").trimmed().isEmpty()) {
        ui::information(QStringLiteral("Primeiro Selecione um Paciente"));
        return;
    }
    acoesMedClasseRisco(janela);
}

void SpeedButton32Click(TCad_CPSMed* janela)
{
    db::Query* lista = janela->ListaPaciente;
    if (!lista->active() || lista->isEmpty()) {
        ui::information(QStringLiteral("Primeiro Selecione um Paciente na lista"));
        return;
    }
    // The shared attendance stays on the row's attendance afterwards.
    Dados()->FixaCPS(QString::number(regra::inteiro(lista, "CODIGOCPS")));
    acoesMedClasseRisco(janela);
}

// Prepares a follow-up: shows the physician's agenda on the day of the attendance, finds the
// patient's appointment there and picks it up as one to be rescheduled. Choosing the new slot is
// left to the user.
void BitBtn13Click(TCad_CPSMed* janela)
{
    if (!acoesMedTemAtendimento()) return ui::information(QStringLiteral("Primeiro Selecione um Paciente na lista"));
    db::DataSet* c = acoesMedCps1();
    const int paciente = regra::inteiro(c, "CODIGOPAC");
    const QDate dia = regra::data(c, "A_DATAFAT").date();
    janela->findChild<QCheckBox*>(QStringLiteral("CheckBox6"))->setChecked(false);
    auto* principais = janela->findChild<QTabWidget*>(QStringLiteral("PageControl5"));
    principais->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet11")));
    const QString medico = Dados()->medicoatualsistema.trimmed();
    auto* codigo = janela->findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
    auto* medicos = janela->findChild<QComboBox*>(QStringLiteral("w_Medicos"));
    codigo->setText(medico);
    // findData gives -1 when the physician is not in the list, and the maximum turns that into the
    // first entry.
    medicos->setCurrentIndex(std::max(0, medicos->findData(medico.toInt())));
    janela->findChild<QCalendarWidget*>(QStringLiteral("w_Data"))->setSelectedDate(dia);
    // Setting the date from code does not emit the calendar's clicked signal, so the handler is
    // called directly. Physician and date must be set before it, and the appointment is searched
    // only afterwards.
    janela->w_DataClick();
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m->active() || !m->locate(QStringLiteral("CODIGOPAC"), {paciente}) || regra::tx(m, "PACIENTE").trimmed().isEmpty()) return;
    // The appointment kept as the first click of "Remarcar" keeps it, marked as moved.
    janela->MarcacaoARemarcar.armada = false;
    janela->PanelRemarcarClick();
    janela->MarcacaoARemarcar.campos.insert(QStringLiteral("OBSERVACAO"), QStringLiteral("Remarcado"));
}

void SpeedButton10Click()
{
    // The address is read again at each click, so a parameter emptied since the panel was built
    // makes the button do nothing.
    const QString endereco = EnderecoAjuda();
    if (endereco.isEmpty()) return;
    if (!AbreEndereco(QUrl(endereco))) ui::warning(QStringLiteral("Não foi possível abrir a ajuda:\r") + endereco);
}

}  // namespace acoesmed
