/*
 * Turns a typed period into the vital-signs sheet of one attendance and sends it to the screen,
 * the printer or a PDF. The output buttons meet in BitBtn1Click, which checks the times, fills the
 * shared sheet object, reopens its query and hands over the finished document; BitBtn4Click runs
 * the same path with the PDF switched on and then opens the signing page. The caller must set
 * codigopac before a button is used, because it selects the rows and also names the folder and the
 * file.
 */
#include "nursing/FiltroSinaisVitaes.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "clinical_documents/AssinaturaNuvem.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "nursing/Ficha_SinaisVitaes.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroSinaisVitaes.h"

namespace {

// A typed time "hh:mm"; midnight when it is not one.
QTime filtroSvHora(const QString& t) { return QTime::fromString(t.trimmed().left(5), QStringLiteral("hh:mm")); }

}  // namespace

TFiltroSinaisVitaes::TFiltroSinaisVitaes(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroSinaisVitaes>())
{
    m_ui->setupUi(this);
    w_Intervalo = m_ui->w_Intervalo;
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Hora1 = m_ui->w_Hora1;
    w_Hora2 = m_ui->w_Hora2;
    cbusuario = m_ui->cbusuario;
    dblkUsuario = m_ui->dblkUsuario;
    w_Intervalo->setCurrentIndex(0);
    w_Data1->setDate(QDate::currentDate());
    w_Data2->setDate(QDate::currentDate());
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so code
    // that sets the index leaves the dates alone.
    connect(w_Intervalo, &QComboBox::activated, this, [this](int) { w_IntervaloChange(); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(0); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(1); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(cbusuario, &QCheckBox::clicked, this, ui::guarded([this] { cbusuarioClick(); }));
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TFiltroSinaisVitaes::~TFiltroSinaisVitaes() = default;

void TFiltroSinaisVitaes::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Returning without the base class keeps Enter from pressing the dialog's default button
        // halfway through the typing.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFiltroSinaisVitaes::w_IntervaloChange()
{
    w_Data1->setDate(core::DataInicialPeriodo(w_Intervalo->currentIndex()));
    w_Data2->setDate(core::DataFinalPeriodo(w_Intervalo->currentIndex()));
}

QDateTime TFiltroSinaisVitaes::inicio() const { return QDateTime(w_Data1->date(), filtroSvHora(w_Hora1->text())); }

// The second is raised to 59 so that the closing minute counts in full: with "10:30" typed, a
// reading of 10:30:45 still falls inside the period.
QDateTime TFiltroSinaisVitaes::fim() const
{
    const QTime h = filtroSvHora(w_Hora2->text());
    return QDateTime(w_Data2->date(), QTime(h.hour(), h.minute(), 59));
}

// One sheet serves the whole life of the dialog and has the dialog as its parent, so settings from
// one run stay on it until the next run overwrites them.
TFicha_SinaisVitaes& TFiltroSinaisVitaes::Ficha()
{
    if (!m_ficha) m_ficha = new TFicha_SinaisVitaes(this);
    return *m_ficha;
}

bool TFiltroSinaisVitaes::BitBtn1Click(int tag, bool pdf)
{
    // Just the first five characters are read, so "08:30:15" counts as 08:30, while "8h30" gives
    // an invalid time and stops here before the sheet is touched.
    const QTime h1 = filtroSvHora(w_Hora1->text()), h2 = filtroSvHora(w_Hora2->text());
    if (!h1.isValid() || !h2.isValid()) {
        ui::error(QStringLiteral("Hora inválida."));
        return false;
    }
    TFicha_SinaisVitaes& f = Ficha();
    f.w_DataInicial = w_Data1->date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + h1.toString(QStringLiteral("hh:mm"));
    f.w_DataFinal = w_Data2->date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + h2.toString(QStringLiteral("hh:mm")) +
                    QStringLiteral(":59");
    // The query is closed before its condition and parameters change and opened before Documento()
    // is called. setSqlLine works by position, so the sheet's SQL must keep its WHERE at index 4.
    f.Evolucao->close();
    f.Evolucao->setSqlLine(4, QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.TIPO='7' AND E.DATAHORA>=C.A_DATAFAT AND CONTEUDO='SINAIS VITAIS' "));
    // A number that does not parse becomes 0.
    f.Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigopac.trimmed().toInt());
    f.Evolucao->setParam(QStringLiteral("DATAFINAL"), fim());
    f.Evolucao->open();
    const report::Document doc = f.Documento();
    if (pdf) {
        // Without a base folder the run ends here, before the preview, and this method adds no
        // message of its own.
        const QString base = PastaProntuario();
        if (base.isEmpty()) return false;
        const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        // Prepares the attendance's subfolder under the signed records too, but only where that
        // folder is configured.
        if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + codigopac);
        const QString pasta = QDir(base).filePath(QStringLiteral("prontuario_") + codigopac);
        QDir().mkpath(pasta);
        // Attendance 123 gives prontuario_123/sv_123.pdf; BitBtn4Click builds the same two names
        // for the signing page, so both places must change together.
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("sv_") + codigopac + QStringLiteral(".pdf"));
        QString erro;
        // The signing page works on this file: without it nothing goes on.
        if (!report::exportPdf(doc, arquivo, &erro)) {
            ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF do prontuário:\r") + arquivo +
                      (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
            return false;
        }
    }
    receita::mostra(doc, tag == 1);
    return true;
}

void TFiltroSinaisVitaes::BitBtn4Click()
{
    // Without a client id nothing is produced, not even the preview.
    if (LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return;
    if (!BitBtn1Click(0, true)) return;
    AbrePaginaAssinatura(QStringLiteral("\\prontuario_") + codigopac + QStringLiteral("\\\\sv_") + codigopac);
}

void TFiltroSinaisVitaes::cbusuarioClick()
{
    dblkUsuario->setEnabled(cbusuario->isChecked());
    // The list is filled once: ticking the box again finds items in it and keeps the user already
    // chosen.
    if (!cbusuario->isChecked() || dblkUsuario->count() > 0) return;
    db::Query* u = DadosUsuarios() ? DadosUsuarios()->Usuarios : nullptr;
    if (!u) return;
    if (!u->active()) u->open();
    for (u->first(); !u->eof(); u->next()) {
        db::Field* nome = u->findField(QStringLiteral("A_NOME"));
        db::Field* codigo = u->findField(QStringLiteral("CODIGO"));
        if (!nome || !codigo) break;
        // The code is stored as an integer in the item data, which is why the logged-in user is
        // converted with toInt() before findData() compares them.
        dblkUsuario->addItem(nome->asString().trimmed() + QStringLiteral(" - ") + codigo->asString().trimmed(), codigo->asInteger());
    }
    // No user chosen yet: the logged-in one.
    const QVariant logado = Sessao().UsuarioEmUso.toInt();
    const int i = dblkUsuario->findData(logado);
    // findData() gives -1 when the logged-in user is not listed, and the current item then stays.
    if (i >= 0) dblkUsuario->setCurrentIndex(i);
}
