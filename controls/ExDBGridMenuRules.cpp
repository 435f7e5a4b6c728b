/*
 * Turns a menu state into the grid's context-menu entries, in order. ExDBGridMenuItems appends two
 * groups: the editing commands (insert to refresh), then the copy and count commands. A separator
 * goes before each group only when something comes before it that is not already a separator. A
 * command is left out when its shown flag is false or the state's command set lacks it. Otherwise
 * it gets its caption from ExDBGridCommandCaption, its shortcut and its enabled flag.
 */
#include "ExDBGridMenuRules.h"

QString ExDBGridCommandCaption(TExDBGridCommand command)
{
    switch (command) {
    case dgCmdInsert: return QStringLiteral("Novo registro");
    case dgCmdDelete: return QStringLiteral("Excluir registro");
    case dgCmdEdit: return QStringLiteral("Alterar registro");
    case dgCmdPost: return QStringLiteral("Salvar registro");
    case dgCmdCancel: return QStringLiteral("Cancelar alterações");
    case dgCmdRefresh: return QStringLiteral("Atualizar");
    case dgCmdCopyCell: return QStringLiteral("Copiar a célula selecionada");
    case dgCmdCopyRecord: return QStringLiteral("Copiar o registro selecionado");
    case dgCmdCopyColumn: return QStringLiteral("Copiar a coluna selecionada");
    case dgCmdCopyAll: return QStringLiteral("Copiar todos os registros");
    case dgCmdRecordCount: return QStringLiteral("Contar registros");
    }
    // A value outside the enumeration, such as a cast integer, gets an empty caption.
    return {};
}

QList<TExDBGridMenuItem> ExDBGridMenuItems(const TExDBGridMenuState &s, bool menuHasItems, bool lastIsSeparator)
{
    QList<TExDBGridMenuItem> items;
    // Reads the list built so far and falls back to the caller's flags only while the list is
    // empty. With menuHasItems false and no editing command added, both calls add nothing, so the
    // menu never starts with a separator.
    auto separator = [&] {
        const bool hasItems = menuHasItems || !items.isEmpty();
        const bool last = items.isEmpty() ? lastIsSeparator : items.last().Separator;
        if (hasItems && !last) {
            TExDBGridMenuItem item;
            item.Separator = true;
            items.append(item);
        }
    };
    // Shown decides whether the entry exists at all; enabled only greys it out.
    auto add = [&](TExDBGridCommand cmd, bool shown, bool enabled, const QKeySequence &key = {}) {
        if (shown && s.Commands.Has(cmd))
            items.append(TExDBGridMenuItem{false, cmd, ExDBGridCommandCaption(cmd), key, enabled});
    };
    separator();
    add(dgCmdInsert, s.CanModify, s.CanModify, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // Delete and Edit also need a record. Post and Cancel below are shown whenever CanModify
    // holds, but are enabled only while editing.
    add(dgCmdDelete, s.CanModify, s.CanModify && s.HasRecords, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    add(dgCmdEdit, s.CanModify, s.CanModify && s.HasRecords, QKeySequence(Qt::CTRL | Qt::Key_Return));
    add(dgCmdPost, s.CanModify, s.Editing, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(dgCmdCancel, s.CanModify, s.Editing, QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    add(dgCmdRefresh, s.LinkActive, s.LinkActive);
    separator();
    // The copy and count entries are always shown when the command set has them. Their enabled
    // flag depends on a record or a copyable cell or column.
    add(dgCmdCopyCell, true, s.CellCopyable);
    add(dgCmdCopyRecord, true, s.HasRecords);
    add(dgCmdCopyColumn, true, s.ColumnCopyable);
    add(dgCmdCopyAll, true, s.HasRecords);
    add(dgCmdRecordCount, true, s.HasRecords);
    return items;
}
