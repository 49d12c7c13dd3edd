/*
 * Adds the label and wristband prints to the attendance window: a submenu, a few buttons and some
 * loose actions that the print menus place. Liga builds them, and each click runs guarded and goes
 * on only if an attendance is open. The action then picks a layout, often by an installation
 * parameter, and passes its document to menusimpcps::mostraDocumento, or leaves the whole print to
 * an etqatend function. Layouts belong to the window and are reused, so values set on one last
 * until set again. Where a layout reads the shared patient, that patient must be set first.
 */
#include "attendance/Cad_CPSEtiquetas.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <optional>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "inpatient/EtiquetasInternado.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prints/EtiquetaPacPulseira1.h"
#include "prints/EtiquetasAtendimento.h"
#include "prints/EtiquetasLayouts.h"
#include "prints/Pulseiras.h"

namespace etiquetascps {

namespace {

// Asked at each click and not when the menu is built, since the attendance can be changed or
// closed in between.
bool etqCpsAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    return c->active() && !c->isEmpty();
}

// The box is looked up by name, and a window without it counts as not ticked, so the print is not
// sent directly.
bool etqCpsDireto(TCad_CPS* j)
{
    auto* b = j->controle<QCheckBox>("CheckBox1");
    return b && b->isChecked();
}

// Trimming keeps stray spaces from spoiling the comparisons with "S" or a model number. Case still
// counts: " S " matches "S", but "s" does not.
QString etqCpsPar(const char* nome) { return LeParametro(QString::fromUtf8(nome)).trimmed(); }

// A layout of the window, made on first use and kept for the run.
template <class T>
T* etqCpsForm(TCad_CPS* j)
{
    // The search goes by type alone, among the window's direct children, which is why one instance
    // per layout is enough. An object of a derived class would match too, so take care when
    // deriving one layout from another.
    if (auto* f = j->findChild<T*>(QString(), Qt::FindDirectChildrenOnly)) return f;
    // The window as parent both owns the layout and lets the next search find it.
    return new T(j);
}

// The shared patient on the attendance's, as the layouts read it.
void etqCpsPaciente() { Dados()->FixaPaciente(db::columnText(DadosAtendimento()->CPS1, "CODIGOPAC")); }

void etqCpsMostra(TCad_CPS* j, const report::Document& d, bool direto = false) { menusimpcps::mostraDocumento(j, d, direto); }

// An item of the window (the print menus place it); `acao` empty: its print
// is not built, the item stays hidden.
QAction* etqCpsItem(TCad_CPS* j, QMenu* menu, const char* nome, const QString& texto, std::function<void()> acao)
{
    auto* a = new QAction(texto, j);
    // An action made without a menu is only a child of the window, so this name is what identifies
    // it; renaming it means changing whoever looks it up.
    a->setObjectName(QLatin1String(nome));
    if (menu) menu->addAction(a);
    if (!acao) {
        menusimpcps::marcaSemImpressao(a);
        return a;
    }
    // The function is moved into the lambda, which keeps it alive as long as the connection. With
    // the window as context, the connection ends when the window is destroyed.
    QObject::connect(a, &QAction::triggered, j, ui::guarded([acao = std::move(acao)] {
                         if (etqCpsAtendimento()) acao();
                     }));
    return a;
}

// "&E - Etiqueta Codigo Barra Identif. Paciente": the insurer's company on
// the header; company 1 and one copy again afterwards, whatever happened.
void etqCpsIdentificacao(TCad_CPS* j)
{
    // Must stay a named variable: it lives until the function returns, so the insurer's company
    // holds while the document is built and shown. An unnamed temporary would end at once.
    const EmpresaConvenio empresa;
    const QString modelo = etqCpsPar("EtiquetaIdentifModelo");
    const bool direto = etqCpsDireto(j);
    if (modelo == QLatin1String("3")) {
        auto* f = etqCpsForm<TRelBarcodeInter3>(j);
        // The layout is kept for the run, so a changed number of copies would carry over to the
        // next label. Doing the reset in a destructor covers an exception from Documento() or the
        // printing as well. Each branch repeats the struct because the layout types differ.
        struct Volta { TRelBarcodeInter3* f; ~Volta() { f->Copias = 1; } } volta{f};
        etqCpsMostra(j, f->Documento(), direto);
    } else if (modelo == QLatin1String("4")) {
        auto* f = etqCpsForm<TRelBarcodeInter4>(j);
        struct Volta { TRelBarcodeInter4* f; ~Volta() { f->Copias = 1; } } volta{f};
        etqCpsMostra(j, f->Documento(), direto);
    } else if (modelo == QLatin1String("5")) {
        auto* f = etqCpsForm<TRelBarcodeInter5>(j);
        struct Volta { TRelBarcodeInter5* f; ~Volta() { f->Copias = 1; } } volta{f};
        const QString r = ui::inputBox(QStringLiteral("Selecione o Tipo da Etiqueta"),
                                       QStringLiteral("Altere o número para selecionar o tipo de etiqueta 1-Responsável, 2-paciente"),
                                       QStringLiteral("2"))
                              .value_or(QStringLiteral("2"))
                              .trimmed();
        // Only "1" selects the first type. A cancelled box, an empty answer or any other text,
        // such as "3", gives "2", so the layout never receives an unknown type.
        f->tipodeficha = r == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
        etqCpsMostra(j, f->Documento(), direto);
    } else {
        // An empty parameter or an unlisted model number ends up here, so this is the default
        // layout.
        auto* f = etqCpsForm<TRelBarcodeInter>(j);
        struct Volta { TRelBarcodeInter* f; ~Volta() { f->Copias = 1; } } volta{f};
        etqCpsMostra(j, f->Documento(), direto);
    }
}

void etqCpsInter(TCad_CPS* j)
{
    // Anything but "S", an empty parameter included, takes the text route, which receives neither
    // the window nor the direct-print choice.
    if (etqCpsPar("EtiquetaInterCodBarra") != QLatin1String("S")) {
        etqatend::internadoTexto();
        return;
    }
    etqCpsMostra(j, etqCpsForm<TRelBarcodeInter2>(j)->Documento(), etqCpsDireto(j));
}

void etqCpsPulseiraL(TCad_CPS* j)
{
    // Has to come first: the nickname test below reads the shared patient, which may still be that
    // of another attendance.
    etqCpsPaciente();
    auto* f = etqCpsForm<TEtiquetaPacPulseira1>(j);
    // This holds the name of the field to print, not its content. It is set on every print because
    // the reused layout would otherwise keep the previous patient's choice.
    f->QRDBText2 = db::columnText(DadosPacientes()->Paciente, "APELIDO").isEmpty() ? QStringLiteral("A_NOME") : QStringLiteral("APELIDO");
    // Emptied before the lookup so that, should leitoPulseiraL() fail, the kept layout is not left
    // with the bed of the patient printed before.
    f->w_Leito.clear();
    f->w_Leito = pulseiras::leitoPulseiraL();
    etqCpsMostra(j, f->Documento());
}

// Needs both the shared patient and the insurer's company in place before the document is built.
// The direct-print box is not consulted, so the label goes through mostraDocumento with its
// default.
void etqCpsDralvo(TCad_CPS* j)
{
    etqCpsPaciente();
    const EmpresaConvenio empresa;
    auto* f = etqCpsForm<TDralvoEtiqueta>(j);
    struct Volta { TDralvoEtiqueta* f; ~Volta() { f->Copias = 1; } } volta{f};
    etqCpsMostra(j, f->Documento());
}

// The "#" button: the identification label of the installation's model.
void etqCpsIdentificacaoCabecalho(TCad_CPS* j)
{
    etqCpsPaciente();
    const QString modelo = etqCpsPar("etiquetamodelo5");
    // This model asks for no date: it is built from the attendance's code and today's date, and
    // returns before the question the other models share.
    if (modelo == QLatin1String("S")) {
        db::DataSet* c = DadosAtendimento()->CPS1;
        const qint64 codigo = db::columnText(c, "CODIGOCPS").toLongLong();
        etqCpsMostra(j, etiquetainternado::documentoEtiqueta3Ambulatorio(etiquetainternado::ambulatorioDoAtendimento(codigo), QDate::currentDate()));
        return;
    }
    const db::Field* data = DadosAtendimento()->CPS1->findField(QStringLiteral("A_DATAFAT"));
    // The year has two digits, so 9 May 2024 is offered as "09/05/24". An attendance without the
    // date offers an empty box.
    const QString padrao = data && !data->isNull() ? data->asDateTime().date().toString(QStringLiteral("dd/MM/yy")) : QString();
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Informe a Data"), QStringLiteral("Data"), padrao);
    // Cancelling keeps the suggested date and still prints, while a box confirmed empty passes an
    // empty text on. The answer goes to the label as typed, without being checked as a date.
    const QString typed = resposta.value_or(padrao);
    if (modelo == QLatin1String("A")) {
        auto* f = etqCpsForm<TEtiqueta9>(j);
        f->W_daTA = typed;
        etqCpsMostra(j, f->Documento());
    } else {
        auto* f = etqCpsForm<TEtiqueta1>(j);
        f->w_data = typed;
        etqCpsMostra(j, f->Documento());
    }
}

void etqCpsExame25(TCad_CPS* j)
{
    auto* f = etqCpsForm<TEtiquetaExameModelo2_5cm>(j);
    // Prepara() decides whether there is something to print; when it returns false the click ends
    // with no document.
    if (f->Prepara()) etqCpsMostra(j, f->Documento());
}

}  // namespace

// Call it once, after the window's controls exist. Controls are found by name and those missing
// are skipped without a message, while a second call would add every item and button again.
void Liga(TCad_CPS* j)
{
    // Without this menu none of its items are created, yet the buttons and loose actions below
    // still are.
    if (j->PopAtendimento) {
        auto* etq = new QMenu(QStringLiteral("&E - Etiquetas"), j);
        etq->menuAction()->setObjectName(QStringLiteral("Etiquetas1"));
        j->PopAtendimento->addAction(etq->menuAction());
        QAction* padrao = etqCpsItem(j, etq, "AEtiquetadeAtendimento1", QStringLiteral("&A - Etiqueta de Atendimento Padrão Morquin"),
                                     &etqatend::atendimentoPadrao);
        etq->setDefaultAction(padrao);
        etqCpsItem(j, etq, "BEtiquetaGrande1", QStringLiteral("&B - Etiqueta Grande"),
                   [j] { etqCpsMostra(j, etqCpsForm<TFicha_CPSAg>(j)->Documento()); });
        etqCpsItem(j, etq, "CEtiquetaGrandeModeloII1", QStringLiteral("&C - Etiqueta Grande Modelo II"), [j] {
            // The parameter is read at the click, so the choice between the two layouts is not
            // frozen when the menu is built.
            if (etqCpsPar("EtiquetaGrandeModeloIIb") == QLatin1String("S"))
                etqCpsMostra(j, etqCpsForm<TFicha_CPSMD1>(j)->Documento());
            else
                etqCpsMostra(j, etqCpsForm<TFicha_CPSMD>(j)->Documento());
        });
        etqCpsItem(j, etq, "DEtiquetaCodigoBarraLab1", QStringLiteral("&D - Etiqueta Código de Barra Laboratório"),
                   &etqatend::codigoBarraLaboratorio);
        etqCpsItem(j, etq, "EEtiquetaCodigoBarraIdentif1", QStringLiteral("&E - Etiqueta Codigo Barra Identif. Paciente"),
                   [j] { etqCpsIdentificacao(j); });
        etqCpsItem(j, etq, "FImpressaoEtiquetasInter1", QStringLiteral("&F - Impressão de Etiquetas Inter"), [j] { etqCpsInter(j); });
        etqCpsItem(j, etq, "GImpressaoEtiquetasAMB1", QStringLiteral("&G - Impressão de Etiquetas AMB"),
                   [j] { etqCpsMostra(j, etqCpsForm<TEtiquetaPac2>(j)->Documento()); });
        etqCpsItem(j, etq, "HZebraHC1001", QStringLiteral("H - Zebra HC 100 (Pulseira)"), [j] {
            etqCpsPaciente();
            if (etqCpsPar("PulseiraModelo") == QLatin1String("DASCON"))
                etqCpsMostra(j, etqCpsForm<TEtiquetaPacPulseiraDascon>(j)->Documento());
            else
                etqCpsMostra(j, etqCpsForm<TEtiquetaPacPulseira>(j)->Documento());
        });
        etqCpsItem(j, etq, "LZebraGT8001", QStringLiteral("L - Zebra GT-800 (Pulseira)"), [j] { etqCpsPulseiraL(j); });
        // The only wristband that prints without preview when asked to.
        etqCpsItem(j, etq, "KTSCTTP244CE1", QStringLiteral("K - TSC TTP 244CE (Pulseira)"), [j] {
            etqCpsPaciente();
            etqCpsMostra(j, etqCpsForm<TEtiquetaPacPulseira3>(j)->Documento(), etqCpsDireto(j));
        });
        etqCpsItem(j, etq, "NEtiquetaGC420t1", QStringLiteral("N - Etiqueta GC420t (Pulseira)"), [j] {
            etqCpsPaciente();
            etqCpsMostra(j, etqCpsForm<TEtiquetaPacPulseiraGC420t>(j)->Documento());
        });
        etqCpsItem(j, etq, "QPulseiraZebraZD2301", QStringLiteral("Q - Pulseira Zebra ZD230"), [j] {
            etqCpsPaciente();
            etqCpsMostra(j, etqCpsForm<Tzebrazd230>(j)->Documento());
        });
        etqCpsItem(j, etq, "PZD230Dralvo1", QStringLiteral("P- ZD230 - Dralvo"), [j] { etqCpsDralvo(j); });
        etqCpsItem(j, etq, "JEtiquetaGrandeModeloIII1", QStringLiteral("&J - Etiqueta Grande Modelo III"),
                   [j] { etqCpsMostra(j, etqCpsForm<TFicha_CPSMDG>(j)->Documento()); });
        etqCpsItem(j, etq, "MEtiquetaBematech1", QStringLiteral("M - Etiqueta Bematech"), &etqatend::bematech);
        etqCpsItem(j, etq, "OGT420t1", QStringLiteral("O - GT-420t (Paciente 100mm compr x 40mm de altura)"), &etqatend::gt420t);
        // The exam labels of the account's procedures.
        etq->addSeparator();
        etqCpsItem(j, etq, "N1ImpressaodeEtiqueta1", QStringLiteral("&1 - Impressão de Etiqueta"), [j] { etqCpsExame25(j); });
        etqCpsItem(j, etq, "ExamesparaTubodeColeta1", QStringLiteral("Exames para Tubo de Coleta"), [j] {
            etqCpsPaciente();
            etqCpsMostra(j, etqCpsForm<TETIQUETAELGIN>(j)->Documento());
        });
    }
    // The header's "#" button, beside the guide searches.
    if (auto* guia = j->controle<QPushButton>("SpeedButtonGuia")) {
        if (guia->parentWidget()) {
            auto* b = new QPushButton(QStringLiteral("#"), guia->parentWidget());
            b->setObjectName(QStringLiteral("BotaoEtiquetaIdentificacao"));
            b->setToolTip(QStringLiteral("Imprimir Etiqueta de Identificação"));
            b->setMaximumWidth(26);
            QBoxLayout* lugar = nullptr;
            // The search covers nested layouts too, and indexOf is -1 in those that do not hold
            // the guide button directly. With the guide at position 2 the new button goes in at 3
            // and the rest move along.
            for (QBoxLayout* l : guia->parentWidget()->findChildren<QBoxLayout*>())
                if (l->indexOf(guia) >= 0) lugar = l;
            if (lugar)
                lugar->insertWidget(lugar->indexOf(guia) + 1, b);
            QObject::connect(b, &QPushButton::clicked, j, ui::guarded([j] {
                                 if (etqCpsAtendimento()) etqCpsIdentificacaoCabecalho(j);
                             }));
        }
    }
    // The general print menu's label items, placed by the print menus.
    etqCpsItem(j, nullptr, "N8Etiqueta1", QStringLiteral("&7 - Etiqueta"), &etqatend::endereco);
    // The layout is handed over as a callback, so etqatend::simples controls when, and whether,
    // this label is shown.
    etqCpsItem(j, nullptr, "N10Etiqueta2", QStringLiteral("9 - &Etiqueta Simples"),
               [j] { etqatend::simples([j] { etqCpsMostra(j, etqCpsForm<TEtiqueta2>(j)->Documento()); }); });
    // The shortcut bar's identification label of the exam or patient.
    if (auto* calc = j->controle<QPushButton>("SpeedButton51"); calc && calc->parentWidget()) {
        // Unlike the "#" button, this one is created only once a layout holding its neighbour is
        // found, so it never exists without a place.
        for (QBoxLayout* l : calc->parentWidget()->findChildren<QBoxLayout*>())
            if (l->indexOf(calc) >= 0) {
                auto* b = new QPushButton(QStringLiteral("Etiq."), calc->parentWidget());
                b->setObjectName(QStringLiteral("BotaoEtiquetaExamePaciente"));
                b->setToolTip(QStringLiteral("Etiqueta de Identificação do Exame/Paciente"));
                l->insertWidget(l->indexOf(calc) + 1, b);
                // Runs the same function as item "&E" of the submenu, so the model parameter and
                // the direct-print box apply here too.
                QObject::connect(b, &QPushButton::clicked, j, ui::guarded([j] {
                                     if (etqCpsAtendimento()) etqCpsIdentificacao(j);
                                 }));
                // One button is wanted, so the search ends at the first layout that fits.
                break;
            }
    }
    // The bottom panel's print button: laboratory labels or receipt.
    if (auto* b = j->controle<QPushButton>("SpeedButton62")) {
        b->setToolTip(QStringLiteral("Imprimir"));
        // The button already belongs to the window and only gains this handler, so connecting it
        // elsewhere as well would make one click run both.
        QObject::connect(b, &QPushButton::clicked, j, ui::guarded([] {
                             if (etqCpsAtendimento()) etqatend::laboratorio();
                         }));
    }
}

}  // namespace etiquetascps
