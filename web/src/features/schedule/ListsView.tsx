import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { containerTitle } from '../../shared/tasks';
import { containerGroups, listGroups, listHeading, type TaskLists } from './scheduleDays';
import { TaskGroup, TaskRows, type RowContext } from './TaskGroup';

const useStyles = makeStyles({
  view: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXL, minWidth: 0 },
  container: { display: 'flex', flexDirection: 'column', gap: '2px', marginBottom: tokens.spacingVerticalS, minWidth: 0 },
  containerTitle: { alignSelf: 'flex-start', maxWidth: '100%', fontWeight: tokens.fontWeightSemibold },
  empty: { color: tokens.colorNeutralForeground3 },
});

/** The four lists: next seven days, overdue, done, dismissed; inside each the tasks by case or workspace. */
export function ListsView({ lists, context }: { lists: TaskLists; context: RowContext }) {
  const styles = useStyles();
  return (
    <div className={styles.view}>
      {listGroups(lists, context.today).map((group) => (
        <TaskGroup key={group.key} heading={listHeading(group)} overdue={group.key === 'overdue' && group.tasks.length > 0}>
          {group.tasks.length === 0 ? (
            <Text className={styles.empty}>暂无</Text>
          ) : (
            containerGroups(group.tasks).map((container) => {
              const matterId = container.matterId;
              return (
                <div key={container.key} className={styles.container}>
                  <Button
                    className={styles.containerTitle}
                    size="small"
                    appearance="transparent"
                    disabled={!matterId}
                    onClick={() => matterId && context.onOpenCase(matterId)}
                  >
                    {containerTitle(container.tasks[0], context.matterTitles, context.workspaceTitles)}
                  </Button>
                  <TaskRows tasks={container.tasks} context={context} withContainer={false} />
                </div>
              );
            })
          )}
        </TaskGroup>
      ))}
    </div>
  );
}
