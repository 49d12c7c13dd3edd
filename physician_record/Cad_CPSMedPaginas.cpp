// The specialty pages that keep one row per attendance (endocrinology,
// nutrition, gynaecology), the physiotherapy sessions, the oncology records
// and the obstetric evaluation: each its own frame,
// placed on the attendance's pages here, opened when it becomes the active
// page and saved when it is left.
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <memory>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include "physician_record/Cad_CPSMed.h"
#include "physician_record/PaginaEndocrino.h"
#include "physician_record/PaginaFisioterapia.h"
#include "physician_record/PaginaGinecologia.h"
#include "physician_record/PaginaNutricao.h"
#include "physician_record/PaginaObstetrica.h"
#include "physician_record/PaginaOncologia.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/PageScroll.h"
#include "ui_Cad_CPSMed.h"

// Builds the six pages as tabs of PageControl1, binds them to the attendance's DataSource and
// hooks the tab change that opens and saves them. The three pages reached through TPaginaRegistro
// share the abre, fecha and grava calls. Physiotherapy, oncology and obstetrics are addressed by
// their own pointers, so another page of that sort needs its own line in both halves of the
// handler below.
void TCad_CPSMed::ligaPaginasRegistro()
{
    QTabWidget* paginas = m_ui->PageControl1;
    const auto mostra = [this](const report::Document& doc) { this->mostra(doc, false); };
    // The programme's reports stop the lists' refresh while they are shown, and give it back as it was.
    const auto mostraPrograma = [this](const report::Document& doc) {
        // A null timer counts as stopped, and a timer that was already stopped is not started by
        // the print.
        const bool ativo = AtualizaTempo && AtualizaTempo->isActive();
        if (ativo) AtualizaTempo->stop();
        // The guard restarts the timer on every way out of the print, an exception included.
        const auto volta = qScopeGuard([this, ativo] {
            if (ativo) AtualizaTempo->start();
        });
        this->mostra(doc, false);
    };
    tsEndocrinologia = new TPaginaEndocrino(paginas);
    tsEndocrinologia->setObjectName(QStringLiteral("tsEndocrinologia"));
    tsEndocrinologia->mostraImpressao = mostraPrograma;
    paginas->addTab(tsEndocrinologia, QStringLiteral("Endocrinologia"));
    tsNutricao = new TPaginaNutricao(paginas);
    tsNutricao->setObjectName(QStringLiteral("tsNutricao"));
    tsNutricao->mostraImpressao = mostraPrograma;
    paginas->addTab(tsNutricao, QStringLiteral("Nutrição"));
    tsGinecologista = new TPaginaGinecologia(paginas);
    tsGinecologista->setObjectName(QStringLiteral("tsGinecologista"));
    tsGinecologista->mostraImpressao = mostra;
    paginas->addTab(tsGinecologista, QStringLiteral("Ginecologista"));
    tsFisio = new TPaginaFisioterapia(paginas);
    tsFisio->setObjectName(QStringLiteral("tsFisio"));
    // The other callbacks fix the second argument to false; this page passes its own value of
    // direto.
    tsFisio->mostraImpressao = [this](const report::Document& doc, bool direto) { this->mostra(doc, direto); };
    paginas->addTab(tsFisio, QStringLiteral("Fisioterapia"));
    tsOncologia = new TPaginaOncologia(paginas);
    tsOncologia->setObjectName(QStringLiteral("tsOncologia"));
    paginas->addTab(tsOncologia, QStringLiteral("Oncologia"));
    for (TPaginaRegistro* p : std::initializer_list<TPaginaRegistro*>{tsEndocrinologia, tsNutricao, tsGinecologista})
        p->ligaAtendimento(DataSource);
    tsFisio->ligaAtendimento(DataSource);
    tsOncologia->ligaAtendimento(DataSource);
    tsAvalObstetrica = new TPaginaObstetrica(paginas);
    tsAvalObstetrica->setObjectName(QStringLiteral("tsAvalObstetrica"));
    paginas->addTab(tsAvalObstetrica, QStringLiteral("Aval. Obstetrica"));
    tsAvalObstetrica->ligaAtendimento(DataSource);
    // The taller pages scroll, the window keeps to a small screen.
    for (QWidget* p : std::initializer_list<QWidget*>{tsEndocrinologia, tsNutricao, tsGinecologista, tsFisio, tsOncologia, tsAvalObstetrica})
        ui::scrollPage(p);

    // The page left saves what it was writing; the page shown reads its row.
    auto anterior = std::make_shared<QPointer<QWidget>>(paginas->currentWidget());
    // The lambda keeps the page shown before in anterior, because the signal tells only which page
    // is current now. It is replaced before the save, so a failing save does not leave the wrong
    // page recorded for the next change.
    connect(paginas, &QTabWidget::currentChanged, this, [this, paginas, anterior] {
        // The QPointer reads null once its page has been destroyed.
        QWidget* saiu = *anterior;
        QWidget* entrou = paginas->currentWidget();
        *anterior = entrou;
        // Leaving and entering run under separate guards, so that a failure while saving the old
        // page does not skip opening the new one.
        ui::runGuarded([&] {
            // The cast gives null for a null page and for a page of another type, so no test is
            // needed before it.
            if (auto* p = qobject_cast<TPaginaRegistro*>(saiu)) p->fecha();
            // The null test comes first because a null saiu would compare equal to a page pointer
            // that is null too.
            if (saiu && saiu == tsFisio) tsFisio->tsFisioExit();
            if (saiu && saiu == tsOncologia) tsOncologia->fecha();
            if (saiu && saiu == tsAvalObstetrica) tsAvalObstetrica->fecha();
        });
        // Same order of cases as on leaving; a tab that is none of these pages passes through
        // without a call.
        ui::runGuarded([&] {
            if (auto* p = qobject_cast<TPaginaRegistro*>(entrou)) p->abre();
            if (entrou && entrou == tsFisio) tsFisio->tsFisioShow();
            if (entrou && entrou == tsOncologia) tsOncologia->abre();
            if (entrou && entrou == tsAvalObstetrica) tsAvalObstetrica->abre();
        });
    });
}

// Decides from the physician's settings which pages are visible. It finds the tabs by their page
// pointers, so ligaPaginasRegistro must have run before.
void TCad_CPSMed::paginasRegistroMostra()
{
    QTabWidget* paginas = m_ui->PageControl1;
    // The index is looked up on each call, since moving or inserting a tab shifts the others.
    const auto mostra = [paginas](QWidget* pagina, bool visivel) { paginas->setTabVisible(paginas->indexOf(pagina), visivel); };
    const QString ginecologia = medicoPagina("GINECOLOGIA");
    mostra(tsEndocrinologia, medicoPagina("ENDOCRINO") == QLatin1String("S"));
    mostra(tsNutricao, medicoPagina("NUTRICAO") == QLatin1String("S"));
    // Gynaecology shows for any value except empty and "N", while the other pages need exactly
    // "S".
    mostra(tsGinecologista, !ginecologia.isEmpty() && ginecologia != QLatin1String("N"));
    mostra(tsFisio, medicoPagina("FISIOTERAPIA") == QLatin1String("S"));
    mostra(tsOncologia, medicoPagina("ONCOLOGIA") == QLatin1String("S"));
    // An obstetrician works on "Aval. Obstetrica", first and in front, instead
    // of the emergency and evolution pages.
    const bool obstetra = medicoPagina("OBSTETRA") == QLatin1String("S");
    mostra(tsAvalObstetrica, obstetra);
    if (obstetra) {
        // Moving a tab from, say, index 8 to 0 pushes those at 0 to 7 up by one, so the lines
        // after it address pages by widget and not by a kept index.
        paginas->tabBar()->moveTab(paginas->indexOf(tsAvalObstetrica), 0);
        mostra(m_ui->Tela3, false);
        mostra(m_ui->TabEvolucao, false);
        // When another page was in front, this fires currentChanged, which saves that page and
        // opens this one.
        paginas->setCurrentWidget(tsAvalObstetrica);
    }
}

// Saves the pages without leaving them and returns true when at least one reports that it saved. A
// page that saved does not stop the next from being asked. Physiotherapy takes no part: it is
// called only on the tab change.
bool TCad_CPSMed::paginasRegistroGrava()
{
    bool gravou = false;
    for (TPaginaRegistro* p : std::initializer_list<TPaginaRegistro*>{tsEndocrinologia, tsNutricao, tsGinecologista})
        if (p && p->grava()) gravou = true;
    if (tsOncologia && tsOncologia->grava()) gravou = true;
    if (tsAvalObstetrica && tsAvalObstetrica->grava()) gravou = true;
    return gravou;
}
