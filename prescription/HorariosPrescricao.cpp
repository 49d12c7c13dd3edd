/*
 * Binds an editable grid to the shared dataset of standard hours and wires navigation, insertion,
 * removal, saving and cancelling to it. The constructor sets up columns and pick lists and hooks
 * the dataset so that the twelve hour fields are brought to one form before a post, whether they
 * were typed or picked. The dataset is reached through DadosInternacao(), not held by the widget,
 * and is closed and reopened when the widget is shown. Inserting, deleting and saving check the
 * user's rights first; moving and cancelling do not.
 */
#include "prescription/HorariosPrescricao.h"

#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_HorariosPrescricao.h"

THorariosPrescricao::THorariosPrescricao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::THorariosPrescricao>())
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    TDadosInternacao* d = DadosInternacao();
    DBGrid1->setDataSource(d->xHorariosPresc);
    QList<ui::GridColumn> colunas{{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 130},
                                  {QStringLiteral("POSOLOGIA"), QStringLiteral("Posologia"), 120}};
    const char* titulos[] = {"02", "04", "06", "08", "10", "12", "14", "16", "18", "20", "22", "24"};
    // The number in the field name is a position, not an hour: k = 5 gives HORA05, shown under the
    // title "10". The index is padded to two digits here, in the editors below and in the hook,
    // and all three must build the same name.
    for (int k = 1; k <= 12; ++k)
        colunas << ui::GridColumn{QStringLiteral("HORA%1").arg(k, 2, 10, QLatin1Char('0')), QLatin1String(titulos[k - 1]), 36};
    DBGrid1->setColumns(colunas);
    DBGrid1->setEditable(true);
    ui::GridEditor tipo;
    tipo.pickList = QStringList{QStringLiteral("MONITORIZACAO"), QStringLiteral("CONTROLE"), QStringLiteral("NEBULIZACAO"),
                                QStringLiteral("VENTILACAO"), QStringLiteral("FISIOTERAPIA"), QStringLiteral("SOLUCAO"),
                                QStringLiteral("MEDICACAO")};
    DBGrid1->setFieldEditor(QStringLiteral("TIPO"), tipo);
    ui::GridEditor posologia;
    posologia.pickList = QStringList{QStringLiteral("Diário"),  QStringLiteral("1/1 h"),    QStringLiteral("2/2 h"),      QStringLiteral("3/3 h"),
                                     QStringLiteral("4/4 h"),   QStringLiteral("6/6 h"),    QStringLiteral("8/8 h"),      QStringLiteral("12/12 h"),
                                     QStringLiteral("24 h"),    QStringLiteral("Em Jejum"), QStringLiteral("Manhã"),      QStringLiteral("Após Almoço"),
                                     QStringLiteral("À noite")};
    DBGrid1->setFieldEditor(QStringLiteral("POSOLOGIA"), posologia);
    ui::GridEditor hora;
    // The blank choice unmarks an hour: the hook below trims it to nothing and clears the field.
    hora.pickList = QStringList{QStringLiteral("X"), QStringLiteral(" ")};
    for (int k = 1; k <= 12; ++k) DBGrid1->setFieldEditor(QStringLiteral("HORA%1").arg(k, 2, 10, QLatin1Char('0')), hora);
    // One upper-case letter per hour, whatever way it was typed.
    db::DataSet* ds = d->HorariosPresc;
    db::chain(ds->beforePost, [](db::DataSet& h) {
        for (int k = 1; k <= 12; ++k) {
            db::Field* f = h.fieldByName(QStringLiteral("HORA%1").arg(k, 2, 10, QLatin1Char('0')));
            // " x" becomes "X" and "abc" becomes "A"; a text of spaces becomes empty.
            const QString v = f->asString().trimmed().left(1).toUpper();
            // A field already in the right form is not written again; an empty result is stored as
            // null, not as an empty text.
            if (v != f->asString()) v.isEmpty() ? f->clear() : f->setValue(v);
        }
    });
    connect(m_ui->Primeiro, &QPushButton::clicked, this, ui::guarded([ds] { ds->first(); }));
    connect(m_ui->Anterior, &QPushButton::clicked, this, ui::guarded([ds] { ds->prior(); }));
    connect(m_ui->Proximo, &QPushButton::clicked, this, ui::guarded([ds] { ds->next(); }));
    connect(m_ui->Ultimo, &QPushButton::clicked, this, ui::guarded([ds] { ds->last(); }));
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this, ds] {
                // The result is not looked at, so a refusal can only stop the append by throwing;
                // the check must stay first.
                ExigeDireito(this, "INCLUIR");
                ds->append();
            }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this, ds] {
                ExigeDireito(this, "EXCLUIR");
                if (!ds->isEmpty()) ds->remove();
            }));
    connect(m_ui->Gravar, &QPushButton::clicked, this, ui::guarded([this, ds] {
                ExigeDireitoDeGravar(this, *ds);
                // In browse state there is nothing pending, and the click does nothing.
                if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) ds->post();
            }));
    connect(m_ui->Cancelar, &QPushButton::clicked, this, ui::guarded([ds] {
                if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) ds->cancel();
            }));
}

// Defined here because deleting m_ui needs the complete Ui class, which the header only declares.
THorariosPrescricao::~THorariosPrescricao() = default;

void THorariosPrescricao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt does not support exceptions leaving an event handler, so a failing reopen is dealt with
    // inside.
    ui::runGuarded([] {
        db::DataSet* ds = DadosInternacao()->HorariosPresc;
        ds->close();
        ds->open();
    });
}
