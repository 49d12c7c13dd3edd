/*
 * Lets the user add, change and delete anaesthesia types straight in a grid over one dataset.
 * Before a change begins the dataset's hooks ask for the user's right, once it has begun they
 * stamp the row, and after it is stored they commit and queue a reread. The reread goes through
 * Rele, which also runs when the window is activated and gives way to a row being typed.
 */
#include "surgery/Cad_TipoAnestesia.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_TipoAnestesia.h"

TCad_TipoAnestesia::TCad_TipoAnestesia(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_TipoAnestesia>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_TipoAnestesia"));
    TSGBD& s = *SGBD();
    TipoAnestesia = new db::DataSet(s.Fatura, s.TransFatura, this);
    TipoAnestesia->setObjectName(QStringLiteral("TIPO_ANESTESIA"));
    TipoAnestesia->setSql(QStringList{QStringLiteral("SELECT INDICE, NOME, USER1, DATA1, IP, VERSAO, USER2, DATA2, IP1, VERSAO1"),
                                      QStringLiteral("FROM TIPO_ANESTESIA"), QStringLiteral("ORDER BY INDICE DESC")});
    registro::comandos(TipoAnestesia, QStringLiteral("TIPO_ANESTESIA"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("NOME"), QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("IP"),
                        QStringLiteral("VERSAO"), QStringLiteral("USER2"), QStringLiteral("DATA2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1")});
    TipoAnestesia->setRefreshSql(QStringLiteral("SELECT INDICE, NOME, USER1, DATA1, IP, VERSAO, USER2, DATA2, IP1, VERSAO1 FROM TIPO_ANESTESIA "
                                                "WHERE INDICE = :INDICE"));
    // The key is drawn when the row is posted, so a new row has no code while it is being typed;
    // that is why INDICE is read-only in the grid.
    TipoAnestesia->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_TIPO_ANESTESIA"), 1,
                                     db::DataSet::GeneratorField::Apply::OnPost};
    TipoAnestesia->addField(QStringLiteral("INDICE"))->readOnly = true;
    db::Field* nome = TipoAnestesia->addField(QStringLiteral("NOME"));
    nome->required = true;
    nome->displayLabel = QStringLiteral("Nome");
    // The grid's keys reach the rows directly: the rights are asked here.
    TipoAnestesia->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    TipoAnestesia->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    TipoAnestesia->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // An insert fills the first set of stamps and an edit the second, so a later change leaves the
    // maker of the row as recorded.
    TipoAnestesia->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
    };
    TipoAnestesia->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    // The retaining commit makes the row permanent while the transaction, shared with other
    // windows through SGBD, stays open for the datasets that use it.
    const auto grava = [this](db::DataSet& ds) {
        ds.transaction()->commitRetaining();
        // Back on the row saved (a new one by the key its insert drew).
        const QVariant chave = ds.fieldByName(QStringLiteral("INDICE"))->value();
        // Rele closes the dataset, which cannot be done from inside its own post, so the reread
        // waits for the event loop. With this window as context the call is dropped if the window
        // is gone by then, and the guard handles errors because no caller is left to catch them.
        QMetaObject::invokeMethod(this, [this, chave] {
            ui::runGuarded([this, chave] {
                Rele();
                if (chave.isValid()) TipoAnestesia->locate(QStringLiteral("INDICE"), QVariantList{chave});
            });
        }, Qt::QueuedConnection);
    };
    TipoAnestesia->afterPost = grava;
    // No key is kept here: the row is gone, and Rele returns to whichever row the delete left
    // current.
    TipoAnestesia->afterDelete = [this](db::DataSet& ds) {
        ds.transaction()->commitRetaining();
        QMetaObject::invokeMethod(this, [this] { ui::runGuarded([this] { Rele(); }); }, Qt::QueuedConnection);
    };
    xTipoAnestesia = new db::DataSource(TipoAnestesia, this);
    m_ui->DBGrid1->setDataSource(xTipoAnestesia);
    m_ui->DBGrid1->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Código"), 70}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 380}});
    m_ui->DBGrid1->setEditable(true);
    LigaPintaLinhasGrade(*m_ui->DBGrid1);
    // Opened last, when the hooks, fields and grid columns are all in place.
    TipoAnestesia->open();
}

TCad_TipoAnestesia::~TCad_TipoAnestesia() = default;

ui::DBGrid* TCad_TipoAnestesia::grade() const { return m_ui->DBGrid1; }

void TCad_TipoAnestesia::Rele()
{
    // A row being typed is never dropped by a reread.
    if (registro::editando(TipoAnestesia)) return;
    // The key is remembered because closing loses the position; an empty list has none, and the
    // locate below is then skipped.
    const QVariant atual = registro::temLinha(TipoAnestesia) ? TipoAnestesia->fieldByName(QStringLiteral("INDICE"))->value() : QVariant();
    TipoAnestesia->close();
    TipoAnestesia->open();
    if (atual.isValid() && !atual.isNull()) TipoAnestesia->locate(QStringLiteral("INDICE"), QVariantList{atual});
}

bool TCad_TipoAnestesia::event(QEvent* e)
{
    // Each activation lists again what other stations added meanwhile.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { Rele(); });
    return QWidget::event(e);
}
