// The detail lists the attendance window shows on its inner pages: each is
// read when a page that shows it comes into sight, and follows the moves
// between attendances only while such a page is in sight. A list out of
// sight is closed; reading it again on every move cost a statement and the
// refresh of its grid for nothing the user saw.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <initializer_list>

#include "attendance/Cad_CPS.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/DadosProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPS.h"

namespace {

// The tab widget `w` is a page of, and its index there; null when it is none.
QTabWidget* cadCpsPaginasDona(QWidget* w, int& indice)
{
    auto* pc = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
    indice = pc ? pc->indexOf(w) : -1;
    return indice >= 0 ? pc : nullptr;
}

}  // namespace

void TCad_CPS::ligaDetalhesPaginas()
{
    const auto detalhe = [this](db::Query* dados, std::initializer_list<QWidget*> paginas) {
        if (dados) m_detalhesPaginas.push_back({dados, std::vector<QWidget*>(paginas)});
    };
    detalhe(DadosAtendimento()->CPSControle, {m_ui->tsCPSAutSol});
    detalhe(DadosAtendimento()->CPSAutSol, {m_ui->tsCPSAutSol});
    detalhe(DadosAtendimento()->CPSOBS, {m_ui->Acompanhante, m_ui->TabSheet9});
    detalhe(EscalaMedica, {m_ui->TabSheet11, m_ui->tsMedAcomp});
    detalhe(DadosProntuario()->CPS5, {m_ui->tsAcompanhante});
    if (TDadosInternacao* internacao = DadosInternacao()) detalhe(internacao->CPSNUT, {m_ui->tsNutricao});
    // Every tab widget on the way to one of those pages: choosing one of its
    // tabs may bring a page into sight or take one out.
    QList<QTabWidget*> ligados;
    for (const DetalhePagina& d : m_detalhesPaginas)
        for (QWidget* p : d.paginas) {
            int i = -1;
            for (QWidget* w = p; w && w != this; w = w->parentWidget()) {
                QTabWidget* pc = cadCpsPaginasDona(w, i);
                if (!pc || ligados.contains(pc)) continue;
                ligados.append(pc);
                connect(pc, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { sincronizaDetalhes(true); }); });
            }
        }
    // A row read by any way (this window's moves, another window's, a save)
    // fills the lists of the pages in sight that are not open.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { sincronizaDetalhes(false); }); });
    sincronizaDetalhes(true);
}

bool TCad_CPS::paginaEmVista(QWidget* pagina) const
{
    // Each page on the way is its tab widget's current one with its tab
    // shown; the window's own visibility does not count (a window behind
    // others still shows its page when it comes to the front).
    for (QWidget* w = pagina; w && w != this; w = w->parentWidget()) {
        int i = -1;
        if (QTabWidget* pc = cadCpsPaginasDona(w, i)) {
            if (pc->currentIndex() != i || !mostrado(w)) return false;
            w = pc;
        } else if (!mostrado(w)) {   // as the display pass under way leaves it
            return false;
        }
    }
    return true;
}

bool TCad_CPS::detalheMostradoFora(const db::Query* dados) const
{
    // A list another window shows (the physician's record shows the same
    // control notes) keeps following the attendance for that window. Asked
    // only before a list is closed, which a page change or the first move
    // after a list was opened elsewhere does.
    for (QWidget* janela : QApplication::topLevelWidgets())
        for (db::DataSource* fonte : janela->findChildren<db::DataSource*>()) {
            if (fonte->dataSet() != dados) continue;
            QObject* o = fonte->parent();
            while (o && !o->isWidgetType()) o = o->parent();
            auto* w = static_cast<QWidget*>(o);
            if (w && w != this && !isAncestorOf(w) && w->isVisible()) return true;
        }
    return false;
}

void TCad_CPS::sincronizaDetalhes(bool fechaOcultos)
{
    db::DataSet* c = cps1();
    const bool linha = c->active() && !c->isEmpty() && !inserindo();
    for (const DetalhePagina& d : m_detalhesPaginas) {
        bool emVista = false;
        for (QWidget* p : d.paginas) emVista = emVista || paginaEmVista(p);
        if (emVista) {
            if (linha && !d.dados->active()) d.dados->open();
        } else if (fechaOcultos) {
            fechaDetalheOculto(d.dados);
        }
    }
}

void TCad_CPS::fechaDetalheOculto(db::Query* dados)
{
    // A row being typed stays: the save posts it with the header.
    if (dados->active() && dados->state() == db::State::Browse && !detalheMostradoFora(dados)) dados->close();
}

void TCad_CPS::sincronizaMaquinetas()
{
    // The insurer's list, not the attendance's: read for a new row too, and
    // closed as soon as the panel leaves sight (a move between attendances
    // of insurers without card terminals then reads none).
    db::Query* maquinetas = DadosConta()->Maquineta;
    if (!maquinetas) return;
    if (cps1()->active() && paginaEmVista(m_ui->PanelMaquineta)) {
        if (!maquinetas->active()) maquinetas->open();
    } else {
        fechaDetalheOculto(maquinetas);
    }
}
