// The exams page's automatic capture and print options: the pictures an
// imaging device drops into the capture folder, taken every 6 s while the
// program is minimised; the request print's menu and its direct printing;
// the public health system's request print.
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/Exames.h"
#include "data/ArquivosValores.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/SelecaoProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/Rel_SUS.h"

namespace {

QString cadCpsMedCapturaIni(const char* chave, const QString& padrao = {})
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("captura"), QLatin1String(chave), padrao) : padrao;
}

// The capture runs while the program is minimised: bringing the window
// back stops it.
class CadCpsMedCapturaVigia : public QObject {
public:
    CadCpsMedCapturaVigia(TCad_CPSMed* janela, QTimer* timer) : QObject(janela), m_janela(janela), m_timer(timer) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && m_timer && m_timer->isActive() && m_janela && o == m_janela->window() &&
            !m_janela->window()->isMinimized())
            m_timer->stop();
        return false;
    }

private:
    QPointer<TCad_CPSMed> m_janela;
    QPointer<QTimer> m_timer;
};

}  // namespace

void TCad_CPSMed::ligaCaptura()
{
    Captura = new QTimer(this);
    Captura->setObjectName(QStringLiteral("Captura"));
    Captura->setInterval(6000);
    connect(Captura, &QTimer::timeout, this, ui::guarded([this] { CapturaTimer(); }));
    qApp->installEventFilter(new CadCpsMedCapturaVigia(this, Captura));
    BancoImagensExame->BitBtn3->show();
    connect(BancoImagensExame->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BancoImagensExameBitBtn3Click(); }));

    // The request print: printed at once or previewed, and its menu.
    QHBoxLayout* barra = nullptr;
    for (QHBoxLayout* l : BotaoImprimirExames->parentWidget()->findChildren<QHBoxLayout*>())
        if (l->indexOf(BotaoImprimirExames) >= 0) barra = l;
    CheckBox4 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), BotaoImprimirExames->parentWidget());
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    PopExames = new QMenu(this);
    PopExames->setObjectName(QStringLiteral("PopExames"));
    QAction* com = PopExames->addAction(QStringLiteral("&1 - Solicit. Ext. c/ Relatório (Receituário)"));
    com->setObjectName(QStringLiteral("N0SolicitExterna1"));
    QAction* sem = PopExames->addAction(QStringLiteral("&2 - Solicit. Ext. s/ Relatório (Receituário)"));
    sem->setObjectName(QStringLiteral("N7SolicitExternasrelatrio1"));
    auto* menu = new QToolButton(BotaoImprimirExames->parentWidget());
    menu->setObjectName(QStringLiteral("BotaoMenuExames"));
    menu->setText(QStringLiteral("Exames"));
    menu->setToolTip(QStringLiteral("Solicitação de Exames Externos"));
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->setMenu(PopExames);
    if (barra) {
        const int depois = barra->indexOf(BotaoImprimirExames) + 1;
        barra->insertWidget(depois, CheckBox4);
        barra->insertWidget(depois, menu);
    }
    BotaoSUS = new QPushButton(QStringLiteral("SUS"), BotaoImprimirExames->parentWidget());
    BotaoSUS->setObjectName(QStringLiteral("BotaoSUS"));
    BotaoSUS->setToolTip(QStringLiteral("Solicitação de exame ou procedimento do SUS"));
    if (barra) barra->insertWidget(barra->indexOf(CheckBox4) + 1, BotaoSUS);
    connect(BotaoSUS, &QPushButton::clicked, this, ui::guarded([this] { BotaoSUSClick(); }));
    connect(com, &QAction::triggered, this, ui::guarded([this] { N0SolicitExterna1Click(); }));
    connect(sem, &QAction::triggered, this, ui::guarded([this] { N7SolicitExternasrelatrio1Click(); }));
}

bool TCad_CPSMed::BancoImagensExameBitBtn3Click()
{
    pastaCaptura = cadCpsMedCapturaIni("exame1").trimmed();
    if (pastaCaptura.isEmpty()) {
        ui::warning(QStringLiteral("Pasta de captura não definida (user.ini, seção [captura], chave exame1)."));
        return false;
    }
    mascaraCaptura = cadCpsMedCapturaIni("mascaraimagem").trimmed();
    if (mascaraCaptura.isEmpty()) mascaraCaptura = MascaraCapturaPadrao(QDate::currentDate());
    // The pictures go to the digital exams of the attendance on the record.
    mostraExamesDigitais();
    if (BancoImagensExame->tipo().isEmpty()) {
        ui::warning(QStringLiteral("Nenhum atendimento selecionado."));
        return false;
    }
    Captura->start();
    // Out of the way of the capture station's own program.
    if (QWidget* w = window(); w && w->isVisible()) w->showMinimized();
    return true;
}

void TCad_CPSMed::CapturaTimer()
{
    try {
        BancoImagensExame->CapturaPasta(pastaCaptura, mascaraCaptura, capturaEsperaMs);
    } catch (...) {
        // One message, not one every 6 s: the capture stops until started again.
        Captura->stop();
        throw;
    }
}

void TCad_CPSMed::N0SolicitExterna1Click()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    ImprimeExameExt(tipoExamesImpresso.isEmpty() ? QStringLiteral("T") : tipoExamesImpresso.left(1),
                    c->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat(), c->fieldByName(QStringLiteral("MEDRESP"))->asFloat());
}

void TCad_CPSMed::N7SolicitExternasrelatrio1Click()
{
    // The form as it was last set: the same attendance, kind and physician.
    if (!DadosConta()->CPS6->active()) DadosConta()->CPS6->open();
    DadosConta()->CPS6->first();
    if (CheckBox4->isChecked()) Exames().Print();
    else Exames().Preview();
}

void TCad_CPSMed::BotaoSUSClick()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    gravaPedidoEmEdicao();
    db::DataSet* pedidos = DadosConta()->CPS6;
    pedidos->close();
    pedidos->open();
    QString escolha;
    if (escolheTipoSUS) {
        escolha = escolheTipoSUS();
    } else {
        if (!m_selecaoSUS) m_selecaoSUS = new TSelecaoProc1(this);
        if (m_selecaoSUS->exec() == QDialog::Accepted) escolha = m_selecaoSUS->escolha();
    }
    const QString filtro = FiltroPedidosSUS(escolha);
    if (filtro.isEmpty()) return;
    // The print reads its own copy of the requests' statement: the shared list stays as it is.
    QStringList sql = pedidos->sql();
    for (int i = 0; i < sql.size(); ++i)
        if (sql.at(i).trimmed().startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive)) sql[i] = filtro;
    TRel_SUS& forma = Rel_SUS();
    forma.sql = sql;
    forma.codigoCps = c->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    mostra(forma.Prepara(), false);
    // Requests done in the house: the patient may wait for them with the attendance paused.
    pedidos->first();
    const bool interno = !pedidos->isEmpty() && pedidos->fieldByName(QStringLiteral("TIPO"))->asString().trimmed() != QLatin1String("E");
    db::DataSet* marcacao = DadosAgenda()->Marcacao;
    const bool atendido = marcacao->active() && !marcacao->isEmpty() && marcacao->fieldByName(QStringLiteral("STATUS"))->asInteger() == 4;
    if (interno && !atendido) PausaAtendimento();
}
