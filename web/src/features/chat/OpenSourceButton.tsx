import { Button } from '@fluentui/react-components';
import { openWebUrl } from '../../shared/webLinks';

/** "查看原文": opens a source's http or https address; the click stays off the card or entry around it. */
export function OpenSourceButton({ url }: { url: string }) {
  return (
    <Button
      size="small"
      appearance="subtle"
      onClick={(e) => {
        e.stopPropagation();
        openWebUrl(url);
      }}
    >
      查看原文
    </Button>
  );
}
